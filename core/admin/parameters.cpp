#include "core/admin/parameters.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/numbers.h"
#include "platform/messages/messages.h"

namespace uxa::core {

QString invalidYearMessage() { return QStringLiteral("Ano Letivo Inválido."); }

bool validSchoolYear(const QString& year) {
  if (year.trimmed().isEmpty()) return false;
  const qint64 n = parseInteger(year, 0);
  return n > 0 && n >= 1980;
}

namespace {

struct Field {
  const char* column;
  const char* label;
  enum Kind { Text, Integer, Number, Flag } kind;
  int maxLength;
};

// Every column of the row but PARSITDIG (the teachers' module keeps that one).
const Field kFields[] = {
    {"PARNUMUNI", "Unidade :", Field::Text, 2},
    {"PARDATLET", "Ano Letivo :", Field::Text, 4},
    {"PARTOTLET", "Total de dias Letivos :", Field::Integer, 0},
    {"PARTOTMAT", "Tot. Matrículas no ano :", Field::Integer, 0},
    {"PARULTMAT", "Último nº  de Matrícula :", Field::Integer, 0},
    {"PARULTCOD", "Último Cód.Responsável :", Field::Integer, 0},
    {"PARMEDNOT", "Média p/ Aprovação :", Field::Number, 0},
    {"PARAVA01", "Avaliação Bim 01 :", Field::Text, 60},
    {"PARAVA02", "Avaliação Bim 02 :", Field::Text, 60},
    {"PARAVA03", "Avaliação Bim 03 :", Field::Text, 60},
    {"PARAVA04", "Avaliação Bim 04 :", Field::Text, 60},
    {"PARAVA05", "Avaliação Bim 05 :", Field::Text, 60},
    {"PARSITFOR", "Classes Formadas :", Field::Flag, 0},
    {"PARSITCAL", "Calendário Formado :", Field::Flag, 0},
    {"PARSITHOR", "Horário Formado :", Field::Flag, 0},
    {"PARSITRES", "Resultados Efetuados :", Field::Flag, 0},
    {"PARSITMAT", "Matrículas Efetuadas :", Field::Flag, 0},
    {"PARSITCAR", "Trava carnê Repetido :", Field::Flag, 0},
    {"PARNUMSEQ", "Ordem Ger. Carnê :", Field::Integer, 0},
    {"PARCONT", "Contador p/ nosso nº :", Field::Integer, 0},
    {"PARJURO01", "Juros Diários Jan. :", Field::Number, 0},
    {"PARJURO02", "Juros Diários Fev. :", Field::Number, 0},
    {"PARJURO03", "Juros Diários Mar. :", Field::Number, 0},
    {"PARJURO04", "Juros Diários Abr. :", Field::Number, 0},
    {"PARJURO05", "Juros Diários Mai. :", Field::Number, 0},
    {"PARJURO06", "Juros Diários Jun. :", Field::Number, 0},
    {"PARJURO07", "Juros Diários Jul. :", Field::Number, 0},
    {"PARJURO08", "Juros Diários Ago. :", Field::Number, 0},
    {"PARJURO09", "Juros Diários Set. :", Field::Number, 0},
    {"PARJURO10", "Juros Diários Out. :", Field::Number, 0},
    {"PARJURO11", "Juros Diários Nov. :", Field::Number, 0},
    {"PARJURO12", "Juros Diários Dez. :", Field::Number, 0},
    {"PARJUROS", "% Juros", Field::Number, 0},
};

}  // namespace

TFrm_PARAMETROS_Unit::TFrm_PARAMETROS_Unit(QWidget* owner) : RegisterForm(owner) {
  setWindowTitle(QStringLiteral("Cadastro de Parametros"));
  unit_ = scope().unit;
  const QString year = scope().year;

  searchBox()->setObjectName(QStringLiteral("MKLOOK"));
  searchBox()->setMaxLength(4);
  auto* lano = new QLabel(year, listPage());
  lano->setObjectName(QStringLiteral("lano"));
  listLayout()->insertWidget(0, lano);

  // The edit page: one box per column, in two columns of labels and boxes.
  auto* scroll = new QScrollArea(editPage());
  scroll->setWidgetResizable(true);
  auto* inner = new QWidget;
  auto* grid = new QGridLayout(inner);
  int i = 0;
  for (const Field& f : kFields) {
    const QString column = QString::fromLatin1(f.column);
    auto* label = new QLabel(QString::fromUtf8(f.label), inner);
    QWidget* box = nullptr;
    if (f.kind == Field::Flag) {
      auto* combo = new QComboBox(inner);
      combo->addItems({QStringLiteral("S"), QStringLiteral("N")});
      box = bindCombo(combo, column);
    } else {
      const FieldKind kind = f.kind == Field::Integer  ? FieldKind::Integer
                             : f.kind == Field::Number ? FieldKind::Number
                                                       : FieldKind::Text;
      box = bindEdit(new QLineEdit(inner), column, kind, f.maxLength);
    }
    label->setBuddy(box);
    const int row = i % 17;
    const int col = (i / 17) * 2;
    grid->addWidget(label, row, col);
    grid->addWidget(box, row, col + 1);
    ++i;
  }
  scroll->setWidget(inner);
  editLayout()->addWidget(scroll, 1);

  setQuery(QStringLiteral("SELECT * FROM UXADPAR WHERE PARNUMUNI = ? ORDER BY PARDATLET"), {unit_});
  setUpdateTable(QStringLiteral("UXADPAR"), {QStringLiteral("PARNUMUNI"), QStringLiteral("PARDATLET")});
  setGridColumns({QStringLiteral("PARNUMUNI"), QStringLiteral("PARDATLET"), QStringLiteral("PARJUROS")},
                 {QStringLiteral("Unidade"), QStringLiteral("Ano Letivo"), QStringLiteral("% Juros")});
  setSearchField(QStringLiteral("PARDATLET"));
  load();
  searchBox()->setText(year);
  search(year);
}

void TFrm_PARAMETROS_Unit::initNewRow() { rows().setValue(QStringLiteral("PARNUMUNI"), unit_); }

bool TFrm_PARAMETROS_Unit::validate() {
  if (!validSchoolYear(rows().text(QStringLiteral("PARDATLET")))) {
    showError(invalidYearMessage());
    return false;
  }
  return true;
}

}  // namespace uxa::core
