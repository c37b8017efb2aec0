/*
 * Builds the enrolment papers: the register book, the enrolment request in two layouts (a data
 * form or a letter), the enrolment record and a two-page medical questionnaire. Each paper has a
 * read function that fills a run (school, year, pupils as PaperPupil rows of column values) and a
 * report class that lays the page out once in its constructor. Each report then fills the same
 * labels for every pupil from a before-print handler that looks the pupil up by the event's master
 * row. PaperFields ties each value label to the key it prints. paperPrintable wraps the report so
 * the report object lives as long as the Printable.
 */
#include "documents/enrolmentdocs.h"

#include <algorithm>

#include "core/print/builders.h"
#include "core/school/calendar.h"
#include "core/print/texttemplate.h"
#include "platform/db/sql.h"

namespace uxa::documents {

using namespace uxa::report;
using uxa::core::Scope;
using uxa::core::print::Choice;
using uxa::core::print::Printable;
using uxa::core::print::Selection;

namespace {

// The pupils of a selection with the pupil's and enrolment's columns asked
// for ("A.ALUDATNAS", "H.HISTIPPER"), and, with `family`, the columns of the
// pupil's family; values keyed by the bare column name.
bool readPupils(const Scope& scope, const Selection& selection, bool wholeYear, const QStringList& columns,
                bool family, QList<PaperPupil>* pupils, QString* error) {
  // The list is cleared first, so a failed read leaves it empty or part-filled, never holding a
  // previous run's pupils.
  pupils->clear();
  QStringList asked = columns;
  // The family rows are looked up by the pupil's code, so that column is read whenever families
  // are wanted, even if the caller did not ask for it.
  if (family && !asked.contains(QStringLiteral("A.ALUNUMCOD"))) asked << QStringLiteral("A.ALUNUMCOD");
  QList<uxa::roster::RosterPupil> roster;
  if (!readPaperPupils(scope, selection, asked, wholeYear, &roster, error)) return false;
  // Keyed by pupil code; a code with no family row gives an empty Family through QHash::value, so
  // such a pupil keeps only his own columns.
  QHash<QString, Family> families;
  if (family) {
    QStringList codes;
    for (const auto& p : roster) codes << p.text(QStringLiteral("A.ALUNUMCOD"));
    if (!readFamilies(scope, codes, &families, error)) return false;
  }
  for (const uxa::roster::RosterPupil& r : roster) {
    PaperPupil p;
    // The family's columns go in first, so a pupil column of the same name read below replaces the
    // family's value.
    if (family) p.values = families.value(r.text(QStringLiteral("A.ALUNUMCOD")));
    // mid(2) strips the table prefix, so "A.ALUDATNAS" is stored as "ALUDATNAS". This relies on
    // every asked column having a one-letter alias and a dot. Date and date-time values pass
    // through dateText; everything else is stored through QVariant::toString.
    for (const QString& c : asked) {
      const QVariant v = r.value(c);
      p.values.insert(c.mid(2), v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate
                                    ? dateText(v)
                                    : v.toString());
    }
    // The roster's own fields go in last and overwrite any asked column with the same bare name.
    p.values.insert(QStringLiteral("ALUNUMMAT"), r.rgm);
    p.values.insert(QStringLiteral("ALUNOMALU"), r.nome);
    p.values.insert(QStringLiteral("HISNUMSER"), r.serie);
    p.values.insert(QStringLiteral("HISTIPTUR"), r.turma);
    p.values.insert(QStringLiteral("HISNUMCHA"), r.chamada);
    p.values.insert(QStringLiteral("HISTIPMAT"), r.tipo);
    pupils->append(p);
  }
  return true;
}

// A box of a form printed over a grid: its caption small at the top, the
// value (a column of the pupil, or nothing to fill by hand) below.
struct Box {
  const char* caption;
  const char* key;  // the pupil's value printed; nullptr: left blank
  // Width in the band's units; boxRow places each box straight after the one before it.
  double width;
};

// The value labels of a paper and the keys they print.
class PaperFields {
 public:
  // Lays the boxes left to right from x, each one a frame with a 6.5-point caption at its top. A
  // keyed box also gets a 9-point value label near its bottom edge, registered in fields_ so
  // fill() can set it. A blank box has only its frame and caption, and its frame has no name.
  void boxRow(Band* band, double x, double y, double height, std::initializer_list<Box> boxes) {
    for (const Box& b : boxes) {
      const QString caption = QString::fromUtf8(b.caption);
      // Only keyed boxes take a name, so blank boxes repeated on one page (several "E-mail:" boxes
      // with nullptr) never use up a name.
      const QString name = b.key ? uniqueName(QLatin1String(b.key)) : QString();
      band->addFrame(name.isEmpty() ? QString() : name + QStringLiteral("Box"), QRectF(x, y, b.width, height), 0.2);
      Label* c = band->addLabel(QString(), QRectF(x + 0.8, y + 0.4, b.width - 1.6, 3.2), caption);
      c->setFontSize(6.5);
      if (b.key) {
        Label* v = band->addLabel(name, QRectF(x + 0.8, y + height - 5, b.width - 1.6, 4.6));
        v->setFontSize(9);
        fields_.append({v, QLatin1String(b.key)});
      }
      // The next box begins where this one ends; a row of widths 50, 30, 45, 18 and 20 starting at
      // 0 ends at 163.
      x += b.width;
    }
  }
  // A caption and its value on a line, no box.
  void line(Band* band, double x, double y, const char* caption, const char* key, double valueWidth,
            double size = 9) {
    // Like a keyed box but with no frame: the caption and its value label sit on one line through
    // addField, and the label is registered for fill().
    Label* v = addField(band, uniqueName(QLatin1String(key)), x, y, QString::fromUtf8(caption), valueWidth, size);
    fields_.append({v, QLatin1String(key)});
  }
  // Sets every registered label from the pupil's values. A key the pupil lacks gives an empty
  // text, so nothing is carried over from the pupil printed before. The method is const, but it
  // writes through the stored label pointers.
  void fill(const PaperPupil& p) const {
    for (const auto& f : fields_) f.first->setText(p.values.value(f.second));
  }

 private:
  // The first use of a key gives the key itself and later uses give "key2", "key3" and so on. This
  // keeps label names unique when one column is printed twice on a page.
  QString uniqueName(const QString& key) {
    const int n = ++used_[key];
    return n == 1 ? key : key + QString::number(n);
  }
  // Each label paired with the bare column key it prints, in the order the labels were added.
  QList<QPair<Label*, QString>> fields_;
  // How many labels each key has named so far, counted by uniqueName.
  QHash<QString, int> used_;
};

// A plain label with its size, weight and alignment set in one call; by default it is left- and
// top-aligned and not bold.
Label* text(Band* band, const QString& name, const QRectF& rect, const QString& value, double size, bool bold = false,
            Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop) {
  Label* l = band->addLabel(name, rect, value);
  l->setFontSize(size);
  l->setBold(bold);
  l->setAlignment(align);
  return l;
}

// The paper's Printable, keeping its report alive while it renders.
template <class Doc>
Printable paperPrintable(std::shared_ptr<Doc> doc, const QString& title, const QString& name) {
  // The shared pointer to the whole document goes into the Printable along with the report. The
  // report's bands hold handlers that capture the document's this pointer, so the document must
  // live as long as the report.
  Printable out = Printable::banded(doc->paper.report, doc);
  out.setTitle(title).setPreviewName(QStringLiteral("Preview") + name).setDocumentName(name);
  return out;
}

}  // namespace

// --- enrolment register ------------------------------------------------------------------------

bool readRegister(const Scope& scope, const Selection& selection, bool wholeYear, RegisterRun* run, QString* error) {
  *run = RegisterRun();
  // Taken from the scope; the header prints it on every class page.
  run->year = scope.year;
  core::SchoolSeries series;
  QList<PaperPupil> pupils;
  if (!readPaperSchool(scope, &run->school, error) || !core::readSchoolSeries(scope, &series, error) ||
      !readPupils(scope, selection, wholeYear,
                  {QStringLiteral("A.ALUDATNAS"), QStringLiteral("A.ALUTIPNAT"), QStringLiteral("A.ALUTIPEST"),
                   QStringLiteral("H.HISTIPPER")},
                  true, &pupils, error))
    return false;
  for (const PaperPupil& p : pupils) {
    // A pupil whose série the unit's list does not know is dropped. series.order could not place
    // him in the book.
    if (!series.find(p.value("HISNUMSER")).known()) continue;
    // For a whole-year read, a pupil with no class or no roll number is left out of the book.
    if (wholeYear && (p.value("HISTIPTUR").isEmpty() || p.value("HISNUMCHA").isEmpty())) continue;
    run->pupils.append(p);
  }
  // The book runs in the séries' order, then class and roll number.
  std::stable_sort(run->pupils.begin(), run->pupils.end(), [&](const PaperPupil& a, const PaperPupil& b) {
    // Séries compare by their place in the unit's order rather than by code. Classes and roll
    // numbers compare as text. stable_sort keeps the read order for pupils that tie on all three.
    const int sa = series.order(a.value("HISNUMSER")), sb = series.order(b.value("HISNUMSER"));
    if (sa != sb) return sa < sb;
    if (a.value("HISTIPTUR") != b.value("HISTIPTUR")) return a.value("HISTIPTUR") < b.value("HISTIPTUR");
    return a.value("HISNUMCHA") < b.value("HISNUMCHA");
  });
  return true;
}

namespace {

// The register book: one report row per pupil, a group header that begins a new page for each
// série and class, and a detail block per pupil. The rows must come in readRegister's sorted order
// so that each série and class forms one unbroken group.
class RegisterReport {
 public:
  RegisterReport(const RegisterRun& run, const QDate& printDate) : run_(run) {
    paper.report = std::make_shared<Report>(QStringLiteral("QuickRep1"));
    // The rows carry only the two group keys. The data printed comes from run_.pupils at the same
    // index, so row i and pupil i must stay aligned.
    paper.rows = std::make_shared<VectorRowSource>(QStringList{QStringLiteral("SERIE"), QStringLiteral("TURMA")});
    for (const PaperPupil& p : run_.pupils) paper.rows->addRow(QVariantList{p.value("HISNUMSER"), p.value("HISTIPTUR")});
    Report& r = *paper.report;
    r.setPage(PageSetup::a4(Orientation::Portrait, Margins{2, 5, 10, 4}));
    r.setFont(QFont(QStringLiteral("Arial"), 9));
    r.setMaster(paper.rows.get());
    r.setPrintTime(QDateTime(printDate, QTime(0, 0)));
    // A new header page for each class of each série.
    Band* header = r.addGroup(QStringLiteral("QRGroup1"), 57.4, Report::fieldsKey({QStringLiteral("SERIE"),
                                                                                     QStringLiteral("TURMA")}));
    // A new page for each group, so each class of each série starts on its own page under its own
    // header.
    header->setForceNewPage(true);
    buildHeader(header);
    Band* detail = r.addBand(BandType::Detail, QStringLiteral("DetailBand1"), 43.1);
    buildBlock(detail);
  }
  // Holds the report and its row source, which the report reads as its master and so must outlive
  // it.
  PaperReport paper;

 private:
  // The printable width of the A4 portrait page after the 2 and 10 side margins (210 - 12 = 198,
  // less a little room).
  static constexpr double kWidth = 196;

  // The header has five labels, kept in heading_ by name and set again before each header prints
  // from the pupil at the event's master row. Course, série and period therefore follow the group
  // the page begins.
  void buildHeader(Band* band) {
    addPaperLetterhead(band, run_.school, 0, kWidth);
    uxa::core::print::addTitle(band, QStringLiteral("QRTitulo"), QRectF(0, 26, kWidth, 7),
                               QStringLiteral("REGISTRO DE MATRÍCULA"), 14);
    band->addFrame(QStringLiteral("QRShapeCab"), QRectF(0, 36, kWidth, 19));
    const struct {
      const char *caption, *name;
      double x, y, w;
    } items[] = {{"ANO LETIVO", "QRAno", 2, 38, 40},  {"MATRíCULAS", "QRMatriculas", 70, 38, 40},
                 {"CURSO", "QRCurso", 2, 47, 70},     {"SÉRIE", "QRSerie", 90, 47, 40},
                 {"PERÍODO", "QRPeriodo", 145, 47, 45}};
    for (const auto& i : items) {
      Label* v = addField(band, QLatin1String(i.name), i.x, i.y, QString::fromUtf8(i.caption) + QLatin1Char(':'), i.w, 10);
      v->setBold(true);
      heading_.insert(QLatin1String(i.name), v);
    }
    // "INICIAIS" is fixed text; the year comes from the run, not from the pupil.
    band->setBeforePrint([this](BandEvent& e) {
      const PaperPupil& p = run_.pupils.at(e.masterRow);
      const QString serie = p.value("HISNUMSER");
      heading_[QStringLiteral("QRAno")]->setText(run_.year);
      heading_[QStringLiteral("QRMatriculas")]->setText(QStringLiteral("INICIAIS"));
      heading_[QStringLiteral("QRCurso")]->setText(registerCourse(serie));
      heading_[QStringLiteral("QRSerie")]->setText(registerSerie(serie, p.value("HISTIPTUR")));
      heading_[QStringLiteral("QRPeriodo")]->setText(periodWord(p.value("HISTIPPER")));
    });
  }

  // One framed block per pupil with roll number, name, RGM, birth data, parents and an empty
  // observations box. The PAI label prints a value that is computed for each pupil rather than
  // read from a stored column.
  void buildBlock(Band* band) {
    band->addFrame(QStringLiteral("QRShapeAluno"), QRectF(0, 1, kWidth, 41));
    fields_.line(band, 2, 3, "No", "HISNUMCHA", 12, 10);
    fields_.line(band, 22, 3, "NOME:", "ALUNOMALU", 120, 10);
    fields_.line(band, 150, 3, "RGM:", "ALUNUMMAT", 30, 10);
    text(band, QStringLiteral("QRNascimento"), QRectF(2, 11, 30, 5), QStringLiteral("NASCIMENTO:"), 9, true);
    fields_.line(band, 30, 11, "DATA:", "ALUDATNAS", 25);
    fields_.line(band, 70, 11, "LOCAL:", "ALUTIPNAT", 60);
    fields_.line(band, 145, 11, "ESTADO:", "ALUTIPEST", 15);
    text(band, QStringLiteral("QRFiliacao"), QRectF(2, 18, 30, 5), QStringLiteral("FILIAÇÃO:"), 9, true);
    fields_.line(band, 30, 18, "PAI:", "PAI", 150);
    fields_.line(band, 30, 24, "MÃE:", "RESNOMMAE", 150);
    band->addFrame(QStringLiteral("QRShapeObs"), QRectF(2, 30, kWidth - 4, 11));
    text(band, QStringLiteral("QRObs"), QRectF(3, 30.5, 20, 4), QStringLiteral("OBS.:"), 8, true);
    band->setBeforePrint([this](BandEvent& e) {
      // A copy, so the PAI value added below stays out of run_.
      PaperPupil p = run_.pupils.at(e.masterRow);
      // Pupils of séries the book does not list, and transferred pupils, take no block.
      if (!registerListsSerie(p.value("HISNUMSER")) || p.value("HISTIPMAT") == QLatin1String("T")) {
        e.print = false;
        return;
      }
      // The father's name goes through registerFather, which prints nothing for the stored "P";
      // the mother's name is printed as stored.
      p.values.insert(QStringLiteral("PAI"), registerFather(p.value("RESNOMPAI")));
      fields_.fill(p);
    });
  }

  // A copy of the run, so the handlers that index it by master row do not depend on the caller's
  // object.
  RegisterRun run_;
  PaperFields fields_;
  QHash<QString, Label*> heading_;
};

}  // namespace

// The RegisterReport is created on the heap and shared, so it stays alive as long as the returned
// Printable.
Printable registerDocument(const RegisterRun& run, const QDate& printDate) {
  return paperPrintable(std::make_shared<RegisterReport>(run, printDate), QStringLiteral("Livro de registro de matricula"),
                        QStringLiteral("livro-matriculas"));
}

// --- enrolment requests ------------------------------------------------------------------------

bool readRequests(const Scope& scope, const Selection& selection, RequestLayout layout, bool wholeYear,
                  RequestRun* run, QString* error, const QString& workingYear) {
  *run = RequestRun();
  // Kept with the run so requestDocument can build the matching report later.
  run->layout = layout;
  // An explicit working year takes priority over the scope's year; an empty one falls back to the
  // scope.
  run->year = workingYear.isEmpty() ? scope.year : workingYear;
  // The data form prints the pupil's identity columns. The letter needs only the guardian selector
  // and the period, and both read the family columns through readPupils' family flag.
  const QStringList columns =
      layout == RequestLayout::Data
          ? QStringList{QStringLiteral("A.ALUTIPSEX"), QStringLiteral("A.ALUDATNAS"), QStringLiteral("A.ALUTIPNAT"),
                        QStringLiteral("A.ALUTIPEST"), QStringLiteral("A.ALUNUMRG"), QStringLiteral("A.ALUDATRG"),
                        QStringLiteral("A.ALUNUMRA")}
          : QStringList{QStringLiteral("A.ALUMAERES"), QStringLiteral("H.HISTIPPER")};
  if (!readPaperSchool(scope, &run->school, error) || !core::readSchoolSeries(scope, &run->series, error) ||
      !readPupils(scope, selection, wholeYear, columns, true, &run->pupils, error))
    return false;
  if (layout == RequestLayout::Letter) {
    // The guardian signs what the letter names: a pupil it cannot name a
    // série and course for stops the run before anything prints.
    for (const PaperPupil& p : run->pupils) {
      // The first pupil whose next série cannot be named fails the whole read with
      // requestRefusal's text. The data layout skips this check, because its form leaves série and
      // course blank.
      const QString refusal = requestRefusal(run->series, p.value("HISNUMSER"));
      if (refusal.isEmpty()) continue;
      if (error) *error = refusal;
      return false;
    }
  }
  return true;
}

namespace {

// A4 width less the side margins used by these portrait papers, shared by the request, record and
// medical layouts.
constexpr double kPortraitWidth = 195;

// The request the family checks and completes: the pupil's and the
// parents' registered data in boxes, blank boxes to fill in, the request
// text and the guardian's signature.
class DataRequestReport {
 public:
  // One page band per pupil, laid out once. Every box row sums to this width or to 163. The rows
  // at y 38 to 74 stop at 163, which leaves the 30-wide photo frame at x 165 clear. The parent
  // rows sum to 195 (125 + 70, then 65 + 40 + 40 + 50).
  DataRequestReport(const RequestRun& run, const QDate& printDate) : run_(run) {
    paper = paperReport(run.pupils.size(), PageSetup::a4(Orientation::Portrait, Margins{2, 5, 5, 10}), 285, printDate,
                        QStringLiteral("Arial"), 9);
    Band* b = paper.page;
    const double w = kPortraitWidth;
    addPaperLetterhead(b, run.school, 0, w);
    uxa::core::print::addTitle(b, QStringLiteral("QRTitulo"), QRectF(0, 24, w, 7),
                               QStringLiteral("REQUERIMENTO DE MATRÍCULA"), 14);
    text(b, QStringLiteral("QRDadosAluno"), QRectF(0, 32, 80, 5), QStringLiteral("DADOS DO ALUNO"), 10, true);
    // The frame spans y 38 to 74, the height of the four pupil rows at 9 each, so it lines up with
    // the boxes beside it.
    b->addFrame(QStringLiteral("QRFoto"), QRectF(165, 38, 30, 36));
    text(b, QStringLiteral("QRFotoCap"), QRectF(165, 53, 30, 5), QStringLiteral("FOTO"), 9, false, Qt::AlignHCenter);
    fields_.boxRow(b, 0, 38, 9, {{"Nome do(a) aluno(a):", "ALUNOMALU", 123}, {"Sexo:", "ALUTIPSEX", 15},
                                 {"RGM:", "ALUNUMMAT", 25}});
    fields_.boxRow(b, 0, 47, 9, {{"Data de nascimento:", "ALUDATNAS", 35}, {"Cidade:", "ALUTIPNAT", 60},
                                 {"Estado:", "ALUTIPEST", 18}, {"RA:", "ALUNUMRA", 50}});
    fields_.boxRow(b, 0, 56, 9, {{"RG:", "ALUNUMRG", 50}, {"Emissão:", "ALUDATRG", 30}, {"Curso:", nullptr, 45},
                                 {"Série:", nullptr, 18}, {"Período:", nullptr, 20}});
    fields_.boxRow(b, 0, 65, 9, {{"E-mail:", nullptr, 113}, {"Celular:", nullptr, 50}});
    text(b, QStringLiteral("QRDadosResp"), QRectF(0, 77, 100, 5), QStringLiteral("DADOS DOS RESPONSÁVEIS:"), 10, true);
    parent(b, 83, "Nome do pai:", "RESNOMPAI", "RESNASPAI", "RESPROPAI", "RESPAIRG", "RESCPFPAI");
    parent(b, 120, "Nome da mãe:", "RESNOMMAE", "RESNASMAE", "RESPROMAE", "RESMAERG", "RESCPFMAE");
    fields_.boxRow(b, 0, 158, 9, {{"Endereço :", "RESDESEND", 120}, {"Bairro:", "RESDESBAI", 75}});
    fields_.boxRow(b, 0, 167, 9, {{"CEP:", "RESNUMCEP", 30}, {"Cidade:", "RESDESCID", 70}, {"UF:", "RESDESUFE", 15},
                                  {"Telefone:", "RESNUMTEL", 40}, {"Tel. comercial:", "RESTELCOM", 40}});
    // A single box as wide as the page.
    fields_.boxRow(b, 0, 176, 9, {{"E-mail:", "RESEMAIL", w}});
    text(b, QStringLiteral("QRCompletar"), QRectF(0, 188, w, 5), QStringLiteral("COMPLETAR E/OU ALTERAR DADOS"), 10,
         true, Qt::AlignHCenter);
    // The paragraph names only the school; the série, course and period are underscores that the
    // family fills in by hand.
    uxa::core::print::addParagraph(
        b, QStringLiteral("QRMemoRequer"), QRectF(0, 198, w, 40),
        QStringLiteral("Ilmo(a). Sr(a). Diretor(a) de ") + run.school.name +
            QStringLiteral(":\n          Eu, responsável pelo(a) aluno(a) acima qualificado(a), venho requerer a sua "
                           "matrícula no(a)_______ano/série, do curso ______________________________, no período "
                           "_______________, declarando ter assinado o contrato de prestação de serviços "
                           "educacionais e estar ciente das regras contratuais a   vigir   durante o ano de 2015."),
        10);
    text(b, QStringLiteral("QRData"), QRectF(0, 242, w, 5), uxa::core::placeAnd(run.school.city, QStringLiteral("_____de________________de______"), uxa::core::LetterCase::Lower),
         10, false, Qt::AlignRight);
    uxa::core::print::addSignature(b, QStringLiteral("QRAssinatura"), QRectF(w / 2 - 45, 265, 90, 5),
                                   QStringLiteral("Assinatura do Responsável"));
    // The same labels are refilled for each pupil; fill() empties any label whose key the pupil
    // lacks.
    b->setBeforePrint([this](BandEvent& e) { fields_.fill(run_.pupils.at(e.masterRow)); });
  }
  PaperReport paper;

 private:
  // Four rows of 9 from y, so a parent block takes 36. The father's block at 83 ends at 119, and
  // the mother's block at 120 ends at 156, just above the address row at 158. Only name, birth
  // date, profession, RG and CPF print stored values; the other boxes are left blank.
  void parent(Band* b, double y, const char* caption, const char* nome, const char* nascimento, const char* profissao,
              const char* rg, const char* cpf) {
    fields_.boxRow(b, 0, y, 9, {{caption, nome, 125}, {"Data de nascimento:", nascimento, 70}});
    fields_.boxRow(b, 0, y + 9, 9, {{"Profissão:", profissao, 65}, {"RG:", rg, 40}, {"CPF:", cpf, 40},
                                    {"Escolaridade:", nullptr, 50}});
    fields_.boxRow(b, 0, y + 18, 9, {{"E-mail:", nullptr, 65}, {"Nome da empresa:", nullptr, 80},
                                     {"Tel Comercial:", nullptr, 50}});
    fields_.boxRow(b, 0, y + 27, 9, {{"End. Comercial:", nullptr, 145}, {"Celular:", nullptr, 50}});
  }

  RequestRun run_;
  PaperFields fields_;
};

// The letter asking to enrol the pupil in the série that follows.
class LetterRequestReport {
 public:
  // The request as a letter: the fields for pupil, year, period and série, a body paragraph set
  // for each pupil, the guardian's RG and CPF, a blank date line and the signature.
  LetterRequestReport(const RequestRun& run, const QDate& printDate) : run_(run) {
    paper = paperReport(run.pupils.size(), PageSetup::a4(Orientation::Portrait, Margins{10, 5, 5, 10}), 275, printDate,
                        QStringLiteral("Arial"), 11);
    Band* b = paper.page;
    const double w = kPortraitWidth;
    addPaperLetterhead(b, run.school, 0, w);
    text(b, QStringLiteral("QRDestinatario"), QRectF(0, 34, w, 6),
         QStringLiteral("Ilmo(a). Sr(a). Diretor(a) de ") + run.school.name, 11);
    uxa::core::print::addTitle(b, QStringLiteral("QRTitulo"), QRectF(0, 46, w, 8),
                               QStringLiteral("REQUERIMENTO DE MATRÍCULA"), 14);
    fields_.line(b, 0, 62, "Aluno:", "ALUNOMALU", 150, 11);
    fields_.line(b, 0, 70, "Ano:", "ANO", 20, 11);
    fields_.line(b, 50, 70, "Período:", "PERIODO", 40, 11);
    fields_.line(b, 120, 70, "Série:", "SERIEDES", 50, 11);
    // The body is kept so that its text can be replaced for each pupil; it starts empty.
    body_ = uxa::core::print::addParagraph(b, QStringLiteral("QRMemoCorpo"), QRectF(0, 84, w, 50), QString(), 12);
    fields_.line(b, 0, 140, "RG:", "RGRESP", 60, 11);
    fields_.line(b, 90, 140, "CPF:", "CPFRESP", 60, 11);
    text(b, QStringLiteral("QRData"), QRectF(0, 160, w, 6), blankDateLine(run.school.city), 11, false, Qt::AlignRight);
    text(b, QStringLiteral("QRDeferimento"), QRectF(0, 176, w, 6), QStringLiteral("Peço Deferimento"), 11, false,
         Qt::AlignHCenter);
    uxa::core::print::addSignature(b, QStringLiteral("QRAssinatura"), QRectF(w / 2 - 45, 205, 90, 6),
                                   QStringLiteral("(pai ou responsável)"));
    // Each page is built from a copy of the pupil plus the values that only the letter prints.
    b->setBeforePrint([this](BandEvent& e) {
      PaperPupil p = run_.pupils.at(e.masterRow);
      const QString serie = p.value("HISNUMSER");
      // A pupil whose next série has no name or course prints no page. readRequests already
      // rejects a letter run that holds such a pupil.
      if (!requestRefusal(run_.series, serie).isEmpty()) {
        e.print = false;
        return;
      }
      // The guardian is chosen by ALUMAERES from the family columns that readPupils merged into
      // the pupil's values. Any value other than "P", "M" or "T" leaves RG and CPF empty.
      const GuardianLines guardian = financialGuardian(p.value("ALUMAERES"), p.values);
      p.values.insert(QStringLiteral("ANO"), run_.year);
      p.values.insert(QStringLiteral("PERIODO"), periodWord(p.value("HISTIPPER")));
      // SERIEDES is the name of the pupil's current série; the body text names the série that
      // follows it.
      p.values.insert(QStringLiteral("SERIEDES"), run_.series.find(serie).name);
      p.values.insert(QStringLiteral("RGRESP"), guardian.rg);
      p.values.insert(QStringLiteral("CPFRESP"), guardian.cpf);
      fields_.fill(p);
      // Set after fill(), because the body is not one of the registered fields.
      body_->setText(requestText(run_.series, serie));
    });
  }
  PaperReport paper;

 private:
  RequestRun run_;
  PaperFields fields_;
  Memo* body_ = nullptr;
};

}  // namespace

Printable requestDocument(const RequestRun& run, const QDate& printDate) {
  // The layout stored by readRequests decides which report is built; any layout other than Letter
  // gets the data form.
  if (run.layout == RequestLayout::Letter)
    return paperPrintable(std::make_shared<LetterRequestReport>(run, printDate),
                          QStringLiteral("Requerimento de matricula"), QStringLiteral("requerimento-matricula"));
  return paperPrintable(std::make_shared<DataRequestReport>(run, printDate), QStringLiteral("Requerimento de matricula"),
                        QStringLiteral("requerimento-matricula"));
}

// --- enrolment record ------------------------------------------------------------------------------

bool readEnrolmentRecords(const Scope& scope, const Selection& selection, bool nextYear, RecordRun* run,
                          QString* error) {
  *run = RecordRun();
  // Kept for addRecordValues, which picks the course of the current or the next série.
  run->nextYear = nextYear;
  // "Proximo ano" names the coming year on the title; the pupils are this year's.
  run->title = QStringLiteral("Ficha de Matricula - ") +
               (nextYear ? QString::number(scope.year.toInt() + 1) : scope.year);
  // The school is read first; pupils are read only if it succeeds. The read is never limited to
  // the whole year, and the family columns are always merged.
  return readPaperSchool(scope, &run->school, error) &&
         readPupils(scope, selection, false,
                    {QStringLiteral("A.ALUDATNAS"), QStringLiteral("A.ALUTIPNAT"), QStringLiteral("A.ALUNUMRG"),
                     QStringLiteral("A.ALUTIPSEX"), QStringLiteral("A.ALUTIPCOR"), QStringLiteral("A.ALUNUM9S"),
                     QStringLiteral("A.ALUMAERES"), QStringLiteral("H.HISTIPPER")},
                    true, &run->pupils, error);
}

// The values the record prints beyond the stored columns.
void addRecordValues(PaperPupil* p, bool nextYear) {
  // Fills the keys the record prints that are not stored columns.
  const QString serie = p->value("HISNUMSER");
  // ALUNUM9S "S" selects the nine-year table, and any other value, empty included, selects the
  // eight-year table. proximaSerie and the course both depend on this choice.
  const RecordTable table = p->value("ALUNUM9S") == QLatin1String("S") ? RecordTable::NineYears : RecordTable::EightYears;
  const GuardianLines g = financialGuardian(p->value("ALUMAERES"), p->values);
  // SERIE always names the série after the pupil's. CURSO follows nextYear: for a pupil in "3C",
  // which is last, proximaSerie returns "3C" itself, so the course stays the same in either case.
  const QPair<const char*, QString> values[] = {
      {"COR", colourWord(p->value("ALUTIPCOR"))},
      {"SERIE", proximaSerie(serie, table, RecordKind::Name)},
      // The course of the série the pupil is in, or will be in next year,
      // in the pupil's own course table.
      {"CURSO", cursoDaSerie(nextYear ? proximaSerie(serie, table, RecordKind::Code) : serie)},
      {"PERIODO", recordPeriod(p->value("HISTIPPER"))},
      {"GNOME", g.nome}, {"GPROF", g.profissao}, {"GEMP", g.empresa},
      {"GRG", g.rg},     {"GCPF", g.cpf},        {"GEMAIL", g.email}};
  // Insertion overwrites any family or pupil value that already has one of these keys.
  for (const auto& v : values) p->values.insert(QLatin1String(v.first), v.second);
}

namespace {

// The enrolment record: the pupil's and parents' stored data and the financial guardian in boxes,
// blank boxes for address and family questions, a notice, a blank date line and two signatures.
class EnrolmentRecordReport {
 public:
  // Each keyed box row sums to 195 (125 + 35 + 15 + 20, then 50 + 40 + 35 + 40 + 30). The COR,
  // SERIE, CURSO, PERIODO and G keys are available only after addRecordValues.
  EnrolmentRecordReport(const RecordRun& run, const QDate& printDate) : run_(run) {
    paper = paperReport(run.pupils.size(), PageSetup::a4(Orientation::Portrait, Margins{2, 5, 5, 10}), 288, printDate,
                        QStringLiteral("Arial"), 9);
    Band* b = paper.page;
    const double w = kPortraitWidth;
    addPaperLetterhead(b, run.school, 0, w);
    uxa::core::print::addTitle(b, QStringLiteral("QRTitulo"), QRectF(0, 23, w, 7), run.title, 13);
    text(b, QStringLiteral("QRDadosAluno"), QRectF(0, 31, 80, 5), QStringLiteral("DADOS DO ALUNO:"), 10, true);
    fields_.boxRow(b, 0, 36, 9, {{"Nome:", "ALUNOMALU", 125}, {"Data de Nascimento:", "ALUDATNAS", 35},
                                 {"Sexo:", "ALUTIPSEX", 15}, {"Cor/Raça:", "COR", 20}});
    fields_.boxRow(b, 0, 45, 9, {{"Naturalidade:", "ALUTIPNAT", 50}, {"RG:", "ALUNUMRG", 40}, {"Curso:", "CURSO", 35},
                                 {"Série:", "SERIE", 40}, {"Período:", "PERIODO", 30}});
    fields_.boxRow(b, 0, 54, 9, {{"Endereço:", nullptr, 120}, {"Bairro:", nullptr, 75}});
    fields_.boxRow(b, 0, 63, 9, {{"Cidade:", nullptr, 70}, {"CEP:", nullptr, 30}, {"Telefones:", nullptr, 95}});
    text(b, QStringLiteral("QRPais"), QRectF(0, 74, 100, 5), QStringLiteral("DADOS DOS PAIS:"), 10, true);
    fields_.boxRow(b, 0, 79, 9, {{"Nome do pai:", "RESNOMPAI", 125}, {"Data de nascimento:", "RESNASPAI", 35},
                                 {"Celular:", "RESCELPAI", 35}});
    fields_.boxRow(b, 0, 88, 9, {{"Profissão:", "RESPROPAI", 50}, {"RG:", "RESPAIRG", 35}, {"CPF:", "RESCPFPAI", 35},
                                 {"E-mail:", "RESEMAILPAI", 75}});
    fields_.boxRow(b, 0, 97, 9, {{"Empresa:", "RESEMPPAI", w}});
    fields_.boxRow(b, 0, 108, 9, {{"Nome do mãe:", "RESNOMMAE", 125}, {"Data de nascimento:", "RESNASMAE", 35},
                                  {"Celular:", "RESCELMAE", 35}});
    fields_.boxRow(b, 0, 117, 9, {{"Profissão:", "RESPROMAE", 50}, {"RG:", "RESMAERG", 35}, {"CPF:", "RESCPFMAE", 35},
                                  {"E-mail:", "RESEMAILMAE", 75}});
    fields_.boxRow(b, 0, 126, 9, {{"Empresa:", "RESEMPMAE", 80}, {"Endereço:", "RESENDMAE", 115}});
    text(b, QStringLiteral("QRResponsavel"), QRectF(0, 137, 100, 5), QStringLiteral("DADOS DO RESPONSÁVEL"), 10, true);
    fields_.boxRow(b, 0, 142, 9, {{"Nome Responsavel Finaceiro:", "GNOME", 125}, {"Profissão:", "GPROF", 70}});
    fields_.boxRow(b, 0, 151, 9, {{"RG:", "GRG", 35}, {"CPF:", "GCPF", 35}, {"E-mail:", "GEMAIL", 65},
                                  {"Empresa:", "GEMP", 60}});
    fields_.boxRow(b, 0, 162, 9, {{"Possui necessidades educacionais especiais? Quais?", nullptr, w}});
    fields_.boxRow(b, 0, 171, 9, {{"Tem irmãos estudando na escola? Quem?", nullptr, w}});
    fields_.boxRow(b, 0, 180, 9, {{"Com quem o aluno mora?", nullptr, w}});
    fields_.boxRow(b, 0, 189, 14, {{"Pessoas autorizadas a buscar o aluno:", nullptr, w}});
    fields_.boxRow(b, 0, 203, 9, {{"O aluno pode sair sozinho da escola?   (  ) SIM   (  ) NÃO", nullptr, 97.5},
                                  {"Pode aguardar em outro local? Qual?", nullptr, 97.5}});
    uxa::core::print::addParagraph(
        b, QStringLiteral("QRAvisos"), QRectF(0, 215, w, 14),
        QStringLiteral("Qualquer mudança de endereço, telefone ou dos dados acima deve ser comunicada à secretaria "
                       "da escola.\nA família é responsável pela veracidade das informações prestadas nesta ficha."),
        8.5);
    text(b, QStringLiteral("QRData"), QRectF(0, 234, w, 5), blankDateLine(run.school.city), 10, false, Qt::AlignRight);
    uxa::core::print::addSignature(b, QStringLiteral("QRDiretor"), QRectF(10, 262, 80, 5),
                                   QStringLiteral("Diretor (a)"));
    uxa::core::print::addSignature(b, QStringLiteral("QRPaiResp"), QRectF(w - 90, 262, 80, 5),
                                   QStringLiteral("Pai ou Responsável"));
    b->setBeforePrint([this](BandEvent& e) {
      PaperPupil p = run_.pupils.at(e.masterRow);
      // The record's computed values are added to a copy, so run_ keeps only the stored columns.
      addRecordValues(&p, run_.nextYear);
      fields_.fill(p);
    });
  }
  PaperReport paper;

 private:
  RecordRun run_;
  PaperFields fields_;
};

}  // namespace

// Shared ownership keeps the report alive as long as the Printable.
Printable enrolmentRecordDocument(const RecordRun& run, const QDate& printDate) {
  return paperPrintable(std::make_shared<EnrolmentRecordReport>(run, printDate), QStringLiteral("Ficha de matricula"),
                        QStringLiteral("ficha-matricula"));
}

// --- medical questionnaire -----------------------------------------------------------------------------

bool readMedicalRecords(const Scope& scope, const Selection& selection, int page, MedicalRun* run, QString* error) {
  *run = MedicalRun();
  // Any page number other than 2 selects the first page.
  run->page = page == 2 ? 2 : 1;
  core::SchoolSeries series;
  QList<PaperPupil> pupils;
  if (!readPaperSchool(scope, &run->school, error) || !core::readSchoolSeries(scope, &series, error) ||
      !readPupils(scope, selection, false, {QStringLiteral("A.ALUNUM9S")}, false, &pupils, error))
    return false;
  // The questionnaire row is the one of no school year; the yearly remark
  // rows of the same table never repeat a pupil.
  QSet<QString> answered;
  // Collects the RGMs of the unit's pupils that have a questionnaire row, meaning a row of the
  // table with no school year.
  if (!uxa::db::forEachRow(scope.db(),
                           QStringLiteral("SELECT FICNUMMAT FROM UXADFIC WHERE FICNUMUNI = ? AND "
                                          "(FICANOLET IS NULL OR FICANOLET = '')"),
                           {scope.unit}, [&](const uxa::db::RowReader& r) { answered.insert(r.text(0)); }, error))
    return false;
  for (PaperPupil& p : pupils) {
    // Selecting a whole class keeps every pupil. Any other selection keeps only pupils who have a
    // questionnaire row.
    if (selection.choice != Choice::Turma && !answered.contains(p.value("ALUNUMMAT"))) continue;
    const core::SchoolSerie s = series.find(p.value("HISNUMSER"));
    // A pupil on the nine-year table gets the série's nine-year name. A série that series.find
    // does not know gives that entry's empty names.
    p.values.insert(QStringLiteral("SERIEDES"), p.value("ALUNUM9S") == QLatin1String("S") ? s.name9 : s.name);
    run->pupils.append(p);
  }
  return true;
}

namespace {

// The yes-or-no boxes printed beside each question and the accident question.
const QString kYesNo = QStringLiteral("(  )SIM  (  ) NÃO");

// The medical questionnaire: one of two pages, chosen when the report is built. The second page
// has no letterhead and repeats the pupil's identification at its top.
class MedicalReport {
 public:
  MedicalReport(const MedicalRun& run, const QDate& printDate) : run_(run) {
    paper = paperReport(run.pupils.size(), PageSetup::a4(Orientation::Portrait, Margins{10, 5, 5, 10}), 280, printDate,
                        QStringLiteral("Arial"), 10);
    // The object name follows the page, so each page can be told apart by name.
    paper.report->setObjectName(run.page == 2 ? QStringLiteral("QRp2") : QStringLiteral("QRP1"));
    Band* b = paper.page;
    if (run.page == 2)
      buildSecond(b);
    else
      buildFirst(b);
    // Only the identification labels hold pupil data; the rest of either page is left for the
    // family to write in.
    b->setBeforePrint([this](BandEvent& e) { fields_.fill(run_.pupils.at(e.masterRow)); });
  }
  PaperReport paper;

 private:
  static constexpr double kW = kPortraitWidth;

  // Prints a question with optional yes-or-no boxes and a rule 11 below it, and returns y + 13 for
  // the next question. A caller that adds "Qual?" or "(Especifique)" places it at the returned y -
  // 7, between the caption and the rule. For example, a question at 63 returns 76, puts its note
  // at 69 and its rule at 74.
  double question(Band* b, double y, const QString& name, const QString& caption, bool yesNo = true) {
    text(b, name, QRectF(0, y, 120, 5), caption, 10);
    if (yesNo) text(b, name + QStringLiteral("SN"), QRectF(125, y, 60, 5), kYesNo, 10);
    b->addLine(name + QStringLiteral("Linha"), QPointF(0, y + 11), QPointF(kW, y + 11), 0.1);
    return y + 13;
  }

  void buildFirst(Band* b) {
    addPaperLetterhead(b, run_.school, 0, kW);
    uxa::core::print::addTitle(b, QStringLiteral("QRTitulo"), QRectF(0, 25, kW, 8), QStringLiteral("FICHA MÉDICA"), 15);
    b->addFrame(QStringLiteral("QRShapeAluno"), QRectF(0, 35, kW, 14));
    fields_.line(b, 2, 37, "NOME DO(A) ALUNO(A):", "ALUNOMALU", 130, 10);
    fields_.line(b, 2, 43, "RGM:", "ALUNUMMAT", 20, 10);
    fields_.line(b, 50, 43, "Nº:", "HISNUMCHA", 12, 10);
    fields_.line(b, 90, 43, "SÉRIE:", "SERIEDES", 60, 10);
    double y = 54;
    text(b, QStringLiteral("QRSangue"), QRectF(0, y, 60, 5), QStringLiteral("TIPO DE SANGUE"), 10, true);
    b->addLine(QStringLiteral("QRSangueLinha"), QPointF(35, y + 4.5), QPointF(80, y + 4.5), 0.1);
    y += 9;
    y = question(b, y, QStringLiteral("QRAlergia"), QStringLiteral("Apresenta algum tipo de alergia?"));
    // Placed against the y that question() returned, so it lands on the allergy question's answer
    // line.
    text(b, QStringLiteral("QRAlergiaQual"), QRectF(0, y - 7, 20, 5), QStringLiteral("Qual?"), 9);
    y = question(b, y, QStringLiteral("QRVisuais"), QStringLiteral("Disturbios visuais?"));
    y = question(b, y, QStringLiteral("QRAuditivos"), QStringLiteral("Disturbios Auditivos?"));
    y = question(b, y, QStringLiteral("QRVacinas"), QStringLiteral("Esta em dia com vacinas?"));
    y = question(b, y, QStringLiteral("QRDesmaiou"), QStringLiteral("Já Desmaiou"));
    y = question(b, y, QStringLiteral("QRRemedio"), QStringLiteral("Faz tratamento com remédio?"));
    text(b, QStringLiteral("QRRemedioEsp"), QRectF(0, y - 7, 40, 5), QStringLiteral("(Especifique)"), 9);
    text(b, QStringLiteral("QRRemedioTempo"), QRectF(110, y - 7, 40, 5), QStringLiteral("Ha quanto tempo?"), 9);
    y = question(b, y, QStringLiteral("QRMedico"), QStringLiteral("Fez ou Faz tratamento médico?"));
    text(b, QStringLiteral("QRMedicoEsp"), QRectF(0, y - 7, 40, 5), QStringLiteral("(Especifique)"), 9);
    y += 2;
    text(b, QStringLiteral("QROnde"), QRectF(0, y, 15, 5), QStringLiteral("Onde"), 10);
    b->addLine(QStringLiteral("QROndeLinha"), QPointF(12, y + 4.5), QPointF(130, y + 4.5), 0.1);
    text(b, QStringLiteral("QROndeTel"), QRectF(135, y, 15, 5), QStringLiteral("Tel.:"), 10);
    b->addLine(QStringLiteral("QROndeTelLinha"), QPointF(145, y + 4.5), QPointF(kW, y + 4.5), 0.1);
    y += 11;
    text(b, QStringLiteral("QREmergencia"), QRectF(0, y, kW, 5), QStringLiteral("Em caso de emergência contatar"), 10,
         true);
    y += 7;
    for (int i = 1; i <= 4; ++i) {
      const QString n = QStringLiteral("QRContato%1").arg(i);
      text(b, n, QRectF(0, y, 20, 5), QStringLiteral("%1. None:").arg(i), 10);
      b->addLine(n + QStringLiteral("Linha"), QPointF(18, y + 4.5), QPointF(130, y + 4.5), 0.1);
      text(b, n + QStringLiteral("Tel"), QRectF(135, y, 15, 5), QStringLiteral("Tel.:"), 10);
      b->addLine(n + QStringLiteral("TelLinha"), QPointF(145, y + 4.5), QPointF(kW, y + 4.5), 0.1);
      text(b, n + QStringLiteral("End"), QRectF(0, y + 6, 20, 5), QStringLiteral("Endereço"), 10);
      b->addLine(n + QStringLiteral("EndLinha"), QPointF(18, y + 10.5), QPointF(kW, y + 10.5), 0.1);
      y += 13;
    }
    text(b, QStringLiteral("QRCompletar"), QRectF(0, y + 3, kW, 5), QStringLiteral("COMPLETAR E/OU ALTERAR DADOS"), 10,
         true, Qt::AlignHCenter);
  }

  // Starts at the band's top with no letterhead. It uses the raw série code where the first page
  // uses SERIEDES.
  void buildSecond(Band* b) {
    b->addFrame(QStringLiteral("QRShapeAluno"), QRectF(0, 0, kW, 14));
    fields_.line(b, 2, 2, "NOME DO(A) ALUNO(A):", "ALUNOMALU", 130, 10);
    fields_.line(b, 2, 8, "Nº:", "HISNUMCHA", 12, 10);
    fields_.line(b, 40, 8, "SÉRIE:", "HISNUMSER", 15, 10);
    fields_.line(b, 90, 8, "RGM:", "ALUNUMMAT", 20, 10);
    double y = 18;
    text(b, QStringLiteral("QRRecomendacoes"), QRectF(0, y, kW, 5), QStringLiteral("Recomendações especiais"), 10, true);
    for (int i = 1; i <= 3; ++i)
      b->addLine(QStringLiteral("QRRecLinha%1").arg(i), QPointF(0, y + 5 + i * 7), QPointF(kW, y + 5 + i * 7), 0.1);
    // Clears the three recommendation lines before the accident question.
    y += 31;
    Memo* accident = b->addMemo(QStringLiteral("QRAcidente"), QRectF(0, y, 150, 10));
    accident->setWordWrap(true);
    accident->setText(QStringLiteral("Em caso de acidente, se a escola não conseguir contatar um responsável, o aluno "
                                     "poderá ser encaminhado a um hospital?"));
    text(b, QStringLiteral("QRAcidenteSN"), QRectF(155, y, 40, 5), kYesNo, 10);
    y += 14;
    const struct {
      const char *name, *caption;
      double lineFrom;
    } lines[] = {{"QRPlano", "Plano de Saude", 30}, {"QRPlanoQual", "Qual?", 12}, {"QRMedicamentos", "Medicamentos", 27},
                 {"QRMedicoPart", "Medico Particular", 32}, {"QREndereco", "Endereço", 18}, {"QRTelefone", "Telefone", 18}};
    // Each caption gets a rule that starts at its own offset, just past the caption text, and runs
    // to the page edge.
    for (const auto& l : lines) {
      text(b, QLatin1String(l.name), QRectF(0, y, 40, 5), QString::fromUtf8(l.caption), 10);
      b->addLine(QLatin1String(l.name) + QStringLiteral("Linha"), QPointF(l.lineFrom, y + 4.5), QPointF(kW, y + 4.5), 0.1);
      y += 8;
    }
    y += 3;
    Memo* medicines = b->addMemo(QStringLiteral("QRRemedios"), QRectF(0, y, kW, 10));
    medicines->setWordWrap(true);
    medicines->setText(QStringLiteral("A escola possui medicamentos abaixo relacionados. Em caso de febre ou dor, "
                                      "assinalar os que poderão ser mostrados ao aluno e sua dosagem:"));
    y += 12;
    const struct {
      const char *name, *unit;
    } drugs[] = {{"Paracetamol", "Gotas"},  {"Dipirona", "Gotas"},         {"Ibuprofeno", "Gotas"},
                 {"Paracetamol", "Comprimido"}, {"Dipirona", "Comprimido"}, {"Simeticona", "Gotas"},
                 {"Hidróxido de alumínio", "ML"}};
    // The drug labels are named by position rather than by drug, because Paracetamol and Dipirona
    // each appear twice with different units.
    int i = 0;
    for (const auto& d : drugs) {
      ++i;
      // Each drug gets a tick box, its name, a dose line and its unit, 7 apart.
      const QString n = QStringLiteral("QRRemedio%1").arg(i);
      b->addFrame(n + QStringLiteral("Box"), QRectF(2, y + 0.5, 4, 4));
      text(b, n, QRectF(9, y, 60, 5), QString::fromUtf8(d.name), 10);
      b->addLine(n + QStringLiteral("Dose"), QPointF(75, y + 4.5), QPointF(95, y + 4.5), 0.1);
      text(b, n + QStringLiteral("Unidade"), QRectF(97, y, 30, 5), QString::fromUtf8(d.unit), 10);
      y += 7;
    }
    y += 5;
    text(b, QStringLiteral("QRNomeResp"), QRectF(0, y, 80, 5), QStringLiteral("Nome do responsável pelas informações"), 10);
    b->addLine(QStringLiteral("QRNomeRespLinha"), QPointF(70, y + 4.5), QPointF(kW, y + 4.5), 0.1);
    y += 20;
    uxa::core::print::addSignature(b, QStringLiteral("QRAssinatura"), QRectF(kW / 2 - 45, y, 90, 5),
                                   QStringLiteral("Assinatura"));
    y += 12;
    text(b, QStringLiteral("QRCompletar"), QRectF(0, y, kW, 5), QStringLiteral("COMPLETAR E/OU ALTERAR DADOS"), 10, true,
         Qt::AlignHCenter);
    text(b, QStringLiteral("QRData"), QRectF(0, y + 10, kW, 5),
         uxa::core::placeAnd(run_.school.city, QStringLiteral("_______ de ________________________ de 200______"),
                             uxa::core::LetterCase::Lower), 10, false, Qt::AlignRight);
  }

  MedicalRun run_;
  PaperFields fields_;
};

}  // namespace

// Shared ownership keeps the questionnaire report alive as long as the Printable.
Printable medicalRecordDocument(const MedicalRun& run, const QDate& printDate) {
  return paperPrintable(std::make_shared<MedicalReport>(run, printDate), QStringLiteral("Impressão da Ficha medica"),
                        QStringLiteral("ficha-medica"));
}

}  // namespace uxa::documents
