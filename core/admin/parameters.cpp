/*
 * Holds the school-year check used on save and a register form over the UXADPAR rows of the
 * scope's unit. The edit page is built from the kFields table. For each entry binder().add creates
 * the matching box, and combo boxes get the answers S and N. After loading, the search box is set
 * to the scope's year and searched, so the list opens on that year. validate refuses a row whose
 * PARDATLET fails validSchoolYear.
 */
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
  // Blank or space-only text fails at once. Otherwise the parsed number must be at least 1980:
  // "2024" passes, "1979" fails.
  if (year.trimmed().isEmpty()) return false;
  const qint64 n = parseInteger(year, 0);
  return n > 0 && n >= 1980;
}

namespace {

// Every column of the row but PARSITDIG (the teachers' module keeps that one).
const FieldRow kFields[] = {
    {"Unidade :", "PARNUMUNI", FieldKind::Text, 2},
    {"Ano Letivo :", "PARDATLET", FieldKind::Text, 4},
    {"Total de dias Letivos :", "PARTOTLET", FieldKind::Integer, 0},
    {"Tot. Matrículas no ano :", "PARTOTMAT", FieldKind::Integer, 0},
    {"Último nº  de Matrícula :", "PARULTMAT", FieldKind::Integer, 0},
    {"Último Cód.Responsável :", "PARULTCOD", FieldKind::Integer, 0},
    {"Média p/ Aprovação :", "PARMEDNOT", FieldKind::Number, 0},
    {"Avaliação Bim 01 :", "PARAVA01", FieldKind::Text, 60},
    {"Avaliação Bim 02 :", "PARAVA02", FieldKind::Text, 60},
    {"Avaliação Bim 03 :", "PARAVA03", FieldKind::Text, 60},
    {"Avaliação Bim 04 :", "PARAVA04", FieldKind::Text, 60},
    {"Avaliação Bim 05 :", "PARAVA05", FieldKind::Text, 60},
    {"Classes Formadas :", "PARSITFOR", FieldKind::ComboText, 0},
    {"Calendário Formado :", "PARSITCAL", FieldKind::ComboText, 0},
    {"Horário Formado :", "PARSITHOR", FieldKind::ComboText, 0},
    {"Resultados Efetuados :", "PARSITRES", FieldKind::ComboText, 0},
    {"Matrículas Efetuadas :", "PARSITMAT", FieldKind::ComboText, 0},
    {"Trava carnê Repetido :", "PARSITCAR", FieldKind::ComboText, 0},
    {"Ordem Ger. Carnê :", "PARNUMSEQ", FieldKind::Integer, 0},
    {"Contador p/ nosso nº :", "PARCONT", FieldKind::Integer, 0},
    {"Juros Diários Jan. :", "PARJURO01", FieldKind::Number, 0},
    {"Juros Diários Fev. :", "PARJURO02", FieldKind::Number, 0},
    {"Juros Diários Mar. :", "PARJURO03", FieldKind::Number, 0},
    {"Juros Diários Abr. :", "PARJURO04", FieldKind::Number, 0},
    {"Juros Diários Mai. :", "PARJURO05", FieldKind::Number, 0},
    {"Juros Diários Jun. :", "PARJURO06", FieldKind::Number, 0},
    {"Juros Diários Jul. :", "PARJURO07", FieldKind::Number, 0},
    {"Juros Diários Ago. :", "PARJURO08", FieldKind::Number, 0},
    {"Juros Diários Set. :", "PARJURO09", FieldKind::Number, 0},
    {"Juros Diários Out. :", "PARJURO10", FieldKind::Number, 0},
    {"Juros Diários Nov. :", "PARJURO11", FieldKind::Number, 0},
    {"Juros Diários Dez. :", "PARJURO12", FieldKind::Number, 0},
    {"% Juros", "PARJUROS", FieldKind::Number, 0},
};

}  // namespace

TFrm_PARAMETROS_Unit::TFrm_PARAMETROS_Unit(const uxa::core::Scope& scope, QWidget* owner) : RegisterForm(scope, owner) {
  setWindowTitle(QStringLiteral("Cadastro de Parametros"));
  unit_ = this->scope().unit;
  const QString year = this->scope().year;

  searchBox()->setObjectName(QStringLiteral("MKLOOK"));
  // Four characters, the width of a year, since the search field is PARDATLET.
  searchBox()->setMaxLength(4);
  auto* lano = new QLabel(year, listPage());
  lano->setObjectName(QStringLiteral("lano"));
  listLayout()->insertWidget(0, lano);

  // The edit page: one box per column, in two columns of labels and boxes.
  auto* scroll = new QScrollArea(editPage());
  scroll->setWidgetResizable(true);
  // The inner widget has no parent until scroll->setWidget takes it below.
  auto* inner = new QWidget;
  auto* grid = new QGridLayout(inner);
  int i = 0;
  for (const FieldRow& f : kFields) {
    auto* label = new QLabel(QString::fromUtf8(f.label), inner);
    QWidget* box = binder().add(f, inner);
    // The flags are answered "S" or "N".
    if (auto* combo = qobject_cast<QComboBox*>(box)) combo->addItems({QStringLiteral("S"), QStringLiteral("N")});
    label->setBuddy(box);
    // The 33 fields fill two pairs of grid columns, 17 rows each: fields 0 to 16 go in columns 0
    // and 1, the rest in columns 2 and 3. For example, i = 20 lands at row 3, column 2.
    const int row = i % 17;
    const int col = (i / 17) * 2;
    grid->addWidget(label, row, col);
    grid->addWidget(box, row, col + 1);
    ++i;
  }
  scroll->setWidget(inner);
  editLayout()->addWidget(scroll, 1);

  setQuery(QStringLiteral("SELECT * FROM UXADPAR WHERE PARNUMUNI = ? ORDER BY PARDATLET"), {unit_});
  // Unit and year form the key of a row, so one unit has one parameter row per year.
  setUpdateTable(QStringLiteral("UXADPAR"), {QStringLiteral("PARNUMUNI"), QStringLiteral("PARDATLET")});
  setGridColumns({QStringLiteral("PARNUMUNI"), QStringLiteral("PARDATLET"), QStringLiteral("PARJUROS")},
                 {QStringLiteral("Unidade"), QStringLiteral("Ano Letivo"), QStringLiteral("% Juros")});
  setSearchField(QStringLiteral("PARDATLET"));
  load();
  searchBox()->setText(year);
  // The search runs after load, so it finds the scope's year among the loaded rows.
  search(year);
}

// New rows take the scope's unit, so they match the query's PARNUMUNI filter.
void TFrm_PARAMETROS_Unit::initNewRow() { rows().setValue(QStringLiteral("PARNUMUNI"), unit_); }

bool TFrm_PARAMETROS_Unit::validate() {
  // A failed check shows the message and returns false, and the row is not saved.
  if (!validSchoolYear(rows().text(QStringLiteral("PARDATLET")))) {
    showError(invalidYearMessage());
    return false;
  }
  return true;
}

}  // namespace uxa::core
