#include "academic/occurrenceprint.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

#include "academic/gradescreens.h"
#include "core/codelengths.h"
#include "core/courses.h"
#include "core/forms/formrules.h"
#include "core/forms/keynavigation.h"
#include "core/numbers.h"
#include "core/print/builders.h"
#include "core/print/layouts.h"
#include "core/print/show.h"
#include "platform/db/sql.h"
#include "platform/messages/messages.h"
#include "platform/report/report.h"
#include "platform/report/rowsource.h"

namespace uxa::academic {

using namespace uxa::report;

QString occurrenceSerieName(const QString& serie) {
  return uxa::core::serieWord(serie, uxa::core::SerieWording::OccurrenceReport);
}

bool readOccurrenceReport(const uxa::core::Scope& scope, const OccurrenceReportSelection& sel,
                          QList<OccurrenceReportRow>* rows, QString* error) {
  using uxa::core::CodeKind;
  rows->clear();
  QString sql = QStringLiteral(
      "SELECT A.ANO, A.SERIE, A.TURMA, A.CHAMADA, A.BIM, A.QTD, B.HISNUMMAT, C.ALUNOMALU, "
      "D.OCODESOCO, D.OCODISOCO, E.MATDESMAT "
      "FROM UXADALOC A "
      "JOIN UXADHIS B ON B.HISNUMUNI = A.UNIDADE AND B.HISANOLET = A.ANO AND B.HISNUMSER = A.SERIE "
      "AND B.HISTIPTUR = A.TURMA AND B.HISNUMCHA = A.CHAMADA "
      "JOIN UXADALU C ON C.ALUNUMUNI = B.HISNUMUNI AND C.ALUNUMMAT = B.HISNUMMAT "
      "JOIN UXADOCO D ON D.UNIDADE = A.UNIDADE AND D.OCONUMCOD = A.CODOCOR1 "
      "JOIN UXADMAT E ON E.MATNUMUNI = A.UNIDADE AND E.MATCODMAT = A.CODMAT "
      "WHERE A.UNIDADE = ? AND COALESCE(C.ALUTIPMAT, '') <> 'T' AND COALESCE(A.CODOCOR1, '') <> '' ");
  QVariantList values = {scope.unit};
  switch (sel.choice) {
    case OccurrenceChoice::Rgm:
      if (!uxa::core::codesFit({{CodeKind::Rgm, sel.rgm}})) return true;
      sql += QStringLiteral("AND B.HISNUMMAT = ? ");
      values << sel.rgm.trimmed();
      break;
    case OccurrenceChoice::Turma:
      if (!uxa::core::codesFit({{CodeKind::Year, sel.year}, {CodeKind::Serie, sel.serie}, {CodeKind::Turma, sel.turma}}))
        return true;
      sql += QStringLiteral("AND A.ANO = ? AND A.SERIE = ? AND A.TURMA = ? ");
      values << sel.year.trimmed() << sel.serie.trimmed() << sel.turma.trimmed();
      break;
    case OccurrenceChoice::Serie:
      if (!uxa::core::codesFit({{CodeKind::Year, sel.year}, {CodeKind::Serie, sel.serie}})) return true;
      sql += QStringLiteral("AND A.ANO = ? AND A.SERIE = ? ");
      values << sel.year.trimmed() << sel.serie.trimmed();
      break;
  }
  sql += QStringLiteral("ORDER BY A.ANO, A.SERIE, A.TURMA, A.CHAMADA, A.BIM, A.CODMAT");
  return uxa::db::forEachRow(
      scope.db(), sql, values,
      [&](const uxa::db::RowReader& r) {
        OccurrenceReportRow row;
        row.ano = r.text(0);
        row.serie = r.text(1);
        row.turma = r.text(2);
        row.chamada = r.text(3);
        row.bim = r.text(4);
        row.qtd = r.isNull(QStringLiteral("QTD")) ? QString() : QString::number(r.integer(QStringLiteral("QTD")));
        row.rgm = r.text(6);
        row.nome = r.text(7);
        row.subjectName = r.text(10);
        row.occurrence = r.text(8);
        if (r.text(9) == QLatin1String("S")) row.occurrence += QLatin1Char(' ') + row.subjectName;
        rows->append(row);
      },
      error);
}

namespace {

struct OccurrenceDocument {
  VectorRowSource rows{QStringList{"PUPIL", "HISNUMMAT", "SERIENAME", "HISTIPTUR", "ALUNOMALU", "HISNUMCHA", "BIM",
                                   "QRMAT", "QRDSOCOR1", "QTD"}};
  Report report{QStringLiteral("QRP1")};
};

}  // namespace

uxa::core::print::Printable occurrenceReportDocument(const QList<OccurrenceReportRow>& rows, const QDate& printDate) {
  using namespace uxa::core::print;
  auto doc = std::make_shared<OccurrenceDocument>();
  for (const OccurrenceReportRow& r : rows)
    doc->rows.addRow(QVariantList{r.ano + r.serie + r.turma + r.chamada, r.rgm, occurrenceSerieName(r.serie), r.turma,
                                  r.nome, r.chamada, r.bim, r.subjectName, r.occurrence, r.qtd});
  Report& rep = doc->report;
  rep.setPage(PageSetup::a4(Orientation::Portrait, Margins{10, 10, 10, 10}));
  rep.setMaster(&doc->rows);
  rep.setPrintTime(QDateTime(printDate, QTime(0, 0)));
  const double width = 190;

  Band* group = rep.addGroup(QStringLiteral("QRGroup1"), 31, Report::fieldsKey({QStringLiteral("PUPIL")}));
  auto caption = [&](const QString& name, const QRectF& rect, const QString& text) {
    Label* l = group->addLabel(name, rect, text);
    l->setBold(true);
    return l;
  };
  caption(QStringLiteral("QRLabelData"), QRectF(0, 1, 12, 5), QStringLiteral("DATA"));
  group->addLabel(QStringLiteral("QRData"), QRectF(13, 1, 30, 5), uxa::core::formatDate(printDate));
  addTitle(group, QStringLiteral("QRTitulo"), QRectF(0, 1, width, 6), QStringLiteral("OCORRÊNCIAS DO ALUNO"));
  PupilStrip strip;
  strip.items = {
      {QStringLiteral("RGM:"), 0, 9, 12, QStringLiteral("QRDBRGM"), 20, QStringLiteral("HISNUMMAT"), {}, 13,
       QStringLiteral("QRLabelRGM")},
      {QStringLiteral("Serie:"), 40, 9, 14, QStringLiteral("QRSER"), 40, QStringLiteral("SERIENAME"), {}, 55,
       QStringLiteral("QRLabelSerie")},
      {{}, 96, 9, 0, QStringLiteral("QRDBTurma"), 10, QStringLiteral("HISTIPTUR")},
      {QStringLiteral("Nome:"), 0, 15, 12, QStringLiteral("QRDBNome"), 130, QStringLiteral("ALUNOMALU"), {}, 13,
       QStringLiteral("QRLabelNome")},
      {QStringLiteral("Nº"), 150, 15, 8, QStringLiteral("QRDBNum"), 10, QStringLiteral("HISNUMCHA"), {}, 159,
       QStringLiteral("QRLabelNum")},
  };
  addPupilStrip(group, strip);
  const double colX[] = {0, 25, 90, 170};
  const double colW[] = {24, 64, 79, 20};
  const char* titles[] = {"BIMESTRE", "MATÉRIA", "OCORRÊNCIA", "QTD"};
  for (int i = 0; i < 4; ++i)
    caption(QStringLiteral("QRTit%1").arg(i + 1), QRectF(colX[i], 23, colW[i], 5), QString::fromUtf8(titles[i]));
  group->addLine(QStringLiteral("QRLinhaTit"), QPointF(0, 29), QPointF(width, 29));

  Band* detail = rep.addBand(BandType::Detail, QStringLiteral("QRBand2"), 6);
  const char* fields[] = {"BIM", "QRMAT", "QRDSOCOR1", "QTD"};
  for (int i = 0; i < 4; ++i)
    detail->addDataLabel(QString::fromLatin1(fields[i]), QRectF(colX[i], 0.5, colW[i], 5), QString::fromLatin1(fields[i]));
  Band* footer = group->addFooter(QStringLiteral("QRBand1"), 4);
  footer->addLine(QStringLiteral("QRShape1"), QPointF(0, 2), QPointF(width, 2));

  Printable out = Printable::banded(std::shared_ptr<Report>(doc, &doc->report), doc);
  out.setTitle(QStringLiteral("BOLETIM DE OCORRÊNCIAS")).setPreviewName(QStringLiteral("PreviewOcorrenciasAluno"));
  return out;
}

// ---------------------------------------------------------------------------
// The form

Trel_ocor::Trel_ocor(const uxa::core::Scope& scope, QWidget* owner) : ProgramForm(scope, owner) {
  setObjectName(QStringLiteral("rel_ocor"));
  setWindowTitle(QStringLiteral("Relatório de ocorrências"));
  auto* top = new QVBoxLayout(this);
  auto* panel = new QFrame(this);
  panel->setFrameShape(QFrame::StyledPanel);
  auto* grid = new QGridLayout(panel);
  auto named = [](auto* w, const QString& name) {
    w->setObjectName(name);
    return w;
  };
  QStringList years;
  for (int y = 1998; y <= 2005; ++y) years << QString::number(y);
  cbano_ = named(new QComboBox(panel), QStringLiteral("CBANO"));
  cbano_->setEditable(true);
  cbano_->addItems(years);
  cbano_->setEditText(this->scope().year);
  cbser_ = named(new QComboBox(panel), QStringLiteral("CBSER"));
  cbser_->setEditable(true);
  using uxa::core::Course;
  cbser_->addItems(QStringList{QStringLiteral("M1")} + uxa::core::courseSeries(Course::Infantil, 3) +
                   uxa::core::regularSeries(8) + uxa::core::courseSeries(Course::Normal));
  cbtur_ = named(new QComboBox(panel), QStringLiteral("CBTUR"));
  cbtur_->setEditable(true);
  cbtur_->addItems({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"});
  // The série and turma are typed for speed, but only their items are taken.
  for (QComboBox* box : {cbser_, cbtur_}) uxa::core::acceptOnlyItems(box);
  ergm_ = named(new QLineEdit(panel), QStringLiteral("ERGM"));
  ergm_->setInputMask(QStringLiteral("99999;_"));
  ergm_->setFixedWidth(70);
  const char* options[] = {"RGM", "SÉRIE", "TURMA"};
  auto* radios = new QHBoxLayout;
  for (int i = 0; i < 3; ++i) {
    r_[i] = named(new QRadioButton(QString::fromUtf8(options[i]), panel), QStringLiteral("R%1").arg(i + 1));
    radios->addWidget(r_[i]);
  }
  grid->addLayout(radios, 0, 0, 1, 4);
  const QStringList captions = {"Ano", "Série", "Turma", "RGM"};
  const QList<QWidget*> boxes = {cbano_, cbser_, cbtur_, ergm_};
  for (int i = 0; i < boxes.size(); ++i) {
    grid->addWidget(caption(captions[i], boxes[i], panel), 1, i);
    grid->addWidget(boxes[i], 2, i);
  }
  grid->setColumnStretch(4, 1);
  top->addWidget(panel);
  auto* buttons = new QHBoxLayout;
  auto* checa = named(new QPushButton(QStringLiteral("Consultar"), this), QStringLiteral("CHECA"));
  printa_ = named(new QPushButton(QStringLiteral("Imprimir"), this), QStringLiteral("PRINTA"));
  auto* sair = named(new QPushButton(QStringLiteral("Sair"), this), QStringLiteral("fbtn_sair"));
  for (QPushButton* b : {checa, printa_, sair}) b->setAutoDefault(false);
  buttons->addWidget(checa);
  buttons->addWidget(printa_);
  buttons->addStretch();
  buttons->addWidget(sair);
  top->addLayout(buttons);
  top->addStretch(1);
  printa_->hide();
  r_[2]->setChecked(true);

  const OccurrenceChoice choices[] = {OccurrenceChoice::Rgm, OccurrenceChoice::Serie, OccurrenceChoice::Turma};
  for (int i = 0; i < 3; ++i)
    connect(r_[i], &QRadioButton::clicked, this, [this, c = choices[i]] { choose(c); });
  connect(checa, &QPushButton::clicked, this, &Trel_ocor::check);
  connect(printa_, &QPushButton::clicked, this, &Trel_ocor::preview);
  connect(sair, &QPushButton::clicked, this, &QDialog::close);
  new uxa::core::KeyNavigator(this);
}

void Trel_ocor::choose(OccurrenceChoice choice) {
  choice_ = choice;
  r_[int(choice)]->setChecked(true);
  cbser_->setEditText(QString());
  cbtur_->setEditText(QString());
  ergm_->clear();
  QWidget* focus[] = {ergm_, cbser_, cbtur_};
  focus[int(choice)]->setFocus();
}

bool Trel_ocor::check() {
  if (!uxa::core::refuseTypedChoices(this)) return false;
  OccurrenceReportSelection sel;
  sel.choice = choice_;
  sel.year = cbano_->currentText();
  sel.serie = cbser_->currentText();
  sel.turma = cbtur_->currentText();
  sel.rgm = ergm_->text();
  QString error;
  if (!readOccurrenceReport(scope(), sel, &rows_, &error)) {
    uxa::showError(error);
    return false;
  }
  printa_->show();
  return true;
}

bool Trel_ocor::preview() {
  printa_->hide();
  const QDate date = printDate_.isValid() ? printDate_ : scope().today;
  return uxa::core::print::showDocument(occurrenceReportDocument(rows_, date), uxa::core::print::ShowMode::Preview,
                                        this);
}

}  // namespace uxa::academic
