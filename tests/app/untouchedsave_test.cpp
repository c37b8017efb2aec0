// Every register screen opened on a stored row and saved without a key
// typed: no column of any table changes. A save writes only what was typed
// since its screen read the rows, so a NULL stays NULL (never '') and a
// value stays exactly as stored.
//
// Each screen is tried twice, each time on a fresh database: on a row that
// holds NULL in every column that may be NULL (only what the screen needs to
// find and accept the row is set), and on a row that holds a value in every
// column, each one a value the screen would not write itself: small letters
// in boxes that type capitals, a time of day in dates, a different text in
// each of two columns that hold the same thing (RESAMAILPA, RESEMAILPAI).
// A screen that may add its row (the medical questionnaire) is also tried
// where the row is missing: an untouched save adds none.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDateTime>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <vector>

#include "core/admin/modules.h"
#include "core/admin/parameters.h"
#include "core/admin/teachers.h"
#include "core/admin/units.h"
#include "core/admin/users.h"
#include "registers/guardiandialog.h"
#include "registers/masterregisters.h"
#include "registers/medicalform.h"
#include "registers/studentform.h"
#include "tests/core/forms/formfixture.h"
#include "tests/support/clientcalls.h"

using uxa::core::RegisterForm;
using uxa::test::child;

namespace {

// A row a screen needs: its key and what the screen needs to find and accept
// it. `filled` replaces the made-up value of a column where the screen only
// takes some values (a drop-down's codes).
struct StoredRow {
  const char* table;
  QVariantMap needed;
  QVariantMap filled = {};
};

class UntouchedSaves;

// A screen, the rows it is opened on, and how it is opened on the first and
// saved untouched: true when the screen said it saved.
struct Screen {
  const char* name;
  std::vector<StoredRow> rows;
  bool (*saveUntouched)(UntouchedSaves& t);
};

struct Case {
  const Screen* screen;
  bool filled;
};

// A made-up value of a column that the screen would not have written itself.
QVariant madeUpValue(const QString& column, int type, int subType, int scale, int length) {
  switch (type) {
    case 14:  // CHAR
    case 37:  // VARCHAR
      return column.toLower().left(length);
    case 7:  // SMALLINT
    case 8:  // INTEGER
    case 16:  // BIGINT
      return scale < 0 ? QVariant(2.5) : QVariant(3);
    case 10:  // FLOAT
    case 27:  // DOUBLE PRECISION
      return 2.25;
    case 12:  // DATE
      return QDate(2001, 2, 3);
    case 35:  // TIMESTAMP
      return QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6));
    case 261:  // BLOB
      return subType == 1 ? QVariant(column.toLower()) : QVariant(QByteArray("\x01\x02 bytes", 8));
    default:
      ADD_FAILURE() << "column " << column.toStdString() << " of type " << type;
      return {};
  }
}

QString shownValue(const QVariant& v) {
  if (v.isNull()) return QStringLiteral("<null>");
  switch (v.metaType().id()) {
    case QMetaType::QByteArray:
      return QString::fromLatin1(v.toByteArray().toHex());
    case QMetaType::QDateTime:
      return v.toDateTime().toString(Qt::ISODateWithMs);
    case QMetaType::Double:
      return QString::number(v.toDouble(), 'g', 17);
    default:
      return QLatin1Char('\'') + v.toString() + QLatin1Char('\'');
  }
}

class UntouchedSaves : public uxa::test::FormTest, public ::testing::WithParamInterface<Case> {
 public:
  void store(const StoredRow& row, bool filled) {
    QStringList columns;
    QVariantList values;
    uxa::db::forEachRow(
        tdb.db(),
        QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, F.RDB$FIELD_SCALE, "
                       "COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH) FROM RDB$RELATION_FIELDS RF "
                       "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                       "WHERE RF.RDB$RELATION_NAME = ? ORDER BY RF.RDB$FIELD_POSITION"),
        {QLatin1String(row.table)}, [&](const uxa::db::RowReader& r) {
          const QString column = r.text(0).trimmed();
          QVariant value = row.needed.value(column);
          if (!row.needed.contains(column) && filled)
            value = row.filled.contains(column)
                        ? row.filled.value(column)
                        : madeUpValue(column, r.value(1).toInt(), r.value(2).toInt(), r.value(3).toInt(),
                                      r.value(4).toInt());
          if (!value.isValid()) return;
          columns << column;
          values << value;
        });
    ASSERT_FALSE(columns.isEmpty()) << row.table;
    exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
             .arg(QLatin1String(row.table), columns.join(QStringLiteral(", ")),
                  QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
         values);
  }

  // Every row of every table of the school, each column named with its value.
  QStringList everyRow() {
    const uxa::test::UncheckedClientCalls reading;  // the test's own reading back
    QStringList tables;
    uxa::db::forEachRow(
        tdb.db(), QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0"), {},
        [&](const uxa::db::RowReader& r) { tables << r.text(0).trimmed(); });
    QStringList out;
    for (const QString& table : tables) {
      QSqlQuery q(tdb.db());
      if (!q.exec(QStringLiteral("SELECT * FROM ") + table)) {
        ADD_FAILURE() << table.toStdString();
        continue;
      }
      while (q.next()) {
        QStringList columns;
        for (int i = 0; i < q.record().count(); ++i)
          columns << q.record().fieldName(i) + QLatin1Char('=') + shownValue(q.value(i));
        out << table + QStringLiteral(": ") + columns.join(QStringLiteral(", "));
      }
    }
    out.sort();
    return out;
  }

  template <typename Form>
  Form* screen() {
    return open<Form>();
  }
  void keep(QWidget* w) { forms << QPointer<QWidget>(w); }
  bool nothingSaid() {
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    return messages.texts().isEmpty();
  }

  // A register on its first row: "Editar", then "Gravar"; saved when it went
  // back to its list without a word.
  static bool editAndSave(UntouchedSaves& t, RegisterForm* f) {
    f->button(RegisterForm::Button::Edit)->click();
    if (!f->onEditPage()) return false;
    f->button(RegisterForm::Button::Save)->click();
    return t.nothingSaid() && !f->onEditPage();
  }
  template <typename Form>
  static bool registerSaves(UntouchedSaves& t) {
    return editAndSave(t, t.screen<Form>());
  }

  static bool studentSaves(UntouchedSaves& t) {
    auto* f = t.screen<uxa::registers::TFrm_CadAluno_Unit>();
    child<QLineEdit>(f, "Ed_Localizar")->setText(QStringLiteral("00001"));
    child<QAbstractButton>(f, "BtnLocalizar")->click();
    if (f->mode() != uxa::registers::EntryMode::Editing) return false;
    child<QAbstractButton>(f, "BtnGravar")->click();
    return t.nothingSaid() && f->mode() == uxa::registers::EntryMode::None;
  }

  // A record dialog saves and closes itself.
  static bool dialogSaves(UntouchedSaves& t, uxa::core::RecordDialog* d, const char* saveButton) {
    t.keep(d);
    QPointer<uxa::core::RecordDialog> dialog(d);
    if (!d->found()) return false;
    child<QAbstractButton>(d, saveButton)->click();
    return t.nothingSaid() && dialog && dialog->result() == QDialog::Accepted;
  }
  static bool guardianSaves(UntouchedSaves& t) {
    return dialogSaves(t,
                       new uxa::registers::TFrm_Cadastro_Respon2_Unit(nullptr, t.tdb.db(), QStringLiteral("01"),
                                                                      QStringLiteral("2009"), QStringLiteral("00007")),
                       "BtnGravar");
  }
  static bool medicalSaves(UntouchedSaves& t) {
    return dialogSaves(t,
                       new uxa::registers::TFRM_FICHA_MEDICA(nullptr, t.tdb.db(), QStringLiteral("01"),
                                                             QStringLiteral("00001"), QStringLiteral("ANA")),
                       "fbtn_gravar2");
  }

  static bool familySaves(UntouchedSaves& t) {
    auto* f = t.screen<uxa::registers::Tcad_res>();
    f->searchBox()->setText(QStringLiteral("JOSE"));
    f->buscar();
    return editAndSave(t, f);
  }

  // The user register shows the current user on its edit page; "Alterar" saves.
  static bool userSaves(UntouchedSaves& t) {
    auto* f = t.screen<uxa::core::TFrm_SENHA_Unit>();
    f->button(RegisterForm::Button::Save)->click();
    return t.nothingSaid() && !t.auditFile().filter(QStringLiteral("Adm. Senha")).isEmpty();
  }
};

const Screen kScreens[] = {
    {"students",
     {{"UXADALU",
       {{"ALUNUMUNI", "01"}, {"ALUNUMMAT", "00001"}, {"ALUNOMALU", "ANA"}, {"ALUNUMCOD", "00007"}},
       // The drop-downs take only their codes; the radio groups show theirs.
       {{"ALUTIPSEX", "F"}, {"ALUTIPEST", "SP"}, {"ALUNUM9S", "S"}, {"ALUTIPCOR", "2"}, {"ALUMAERES", "M"},
        {"ALURESPEDA", "P"}}},
      {"UXADHIS",
       {{"HISNUMUNI", "01"}, {"HISNUMMAT", "00001"}, {"HISANOLET", "2009"}, {"HISNUMSER", "1S"}, {"HISTIPMAT", "N"}},
       {{"HISTIPTUR", "B"}, {"HISNUMCHA", "07"}, {"HISTIPPER", "V"}}},
      {"UXADRES", {{"RESNUMUNI", "01"}, {"RESNUMCOD", "00007"}}},
      {"UXADCLA", {{"CLANUMUNI", "01"}, {"CLACODSER", "1S"}}}},
     &UntouchedSaves::studentSaves},
    {"guardian_dialog", {{"UXADRES", {{"RESNUMUNI", "01"}, {"RESNUMCOD", "00007"}}}}, &UntouchedSaves::guardianSaves},
    {"medical_questionnaire",
     {{"UXADFIC", {{"FICNUMUNI", "01"}, {"FICNUMMAT", "00001"}, {"FICANOLET", ""}}},
      {"UXADALU", {{"ALUNUMUNI", "01"}, {"ALUNUMMAT", "00001"}, {"ALUNOMALU", "ANA"}}}},
     &UntouchedSaves::medicalSaves},
    // A pupil without a questionnaire: its drop-downs start on answers
    // nobody gave, and an untouched save writes no questionnaire.
    {"medical_questionnaire_none",
     {{"UXADALU", {{"ALUNUMUNI", "01"}, {"ALUNUMMAT", "00001"}, {"ALUNOMALU", "ANA"}}}},
     &UntouchedSaves::medicalSaves},
    {"guardians",
     {{"UXADRES", {{"RESNUMUNI", "01"}, {"RESNUMCOD", "00007"}, {"RESNOMPAI", "JOSE"}}}},
     &UntouchedSaves::familySaves},
    {"teachers",
     {{"UXADPRO", {{"PRONUMUNI", "01"}, {"PRONUMCOD", "001"}, {"PRONOMPRO", "JOAO"}}}},
     &UntouchedSaves::registerSaves<uxa::registers::TFrm_Cadastro_Prof_Unit>},
    // The série's number is required: a stored série without one is refused
    // until it is numbered.
    {"classes",
     {{"UXADCLA", {{"CLANUMUNI", "01"}, {"CLACODSER", "1S"}, {"CLADESSER", "1a SERIE"}, {"CLANUMSEQ", "8"}}}},
     &UntouchedSaves::registerSaves<uxa::registers::TFrm_Cadastro_Classe_Unit>},
    {"subjects",
     {{"UXADMAT", {{"MATNUMUNI", "01"}, {"MATCODMAT", "001"}, {"MATDESMAT", "MATEMATICA"}}}},
     &UntouchedSaves::registerSaves<uxa::registers::Tcad_mat>},
    {"occurrence_types",
     {{"UXADOCO", {{"UNIDADE", "01"}, {"OCONUMCOD", "001"}, {"OCODESOCO", "ATRASO"}}}},
     &UntouchedSaves::registerSaves<uxa::registers::TFrm_Cadastro_Ocorrencia_Unit>},
    {"areas",
     {{"UXADARE", {{"ARENUMUNI", "01"}, {"ARECODARE", "01"}, {"AREDESARE", "EXATAS"}}}},
     &UntouchedSaves::registerSaves<uxa::registers::TFrm_Cadastro_Area_Unit>},
    {"units",
     {{"UXADUNI", {{"UNINUMUNI", "01"}, {"UNIDESUNI", "ESCOLA"}}}},
     &UntouchedSaves::registerSaves<uxa::core::TFrm_Cadastro_Unidade_Unit>},
    {"parameters",
     {{"UXADPAR", {{"PARNUMUNI", "01"}, {"PARDATLET", "2009"}}}},
     &UntouchedSaves::registerSaves<uxa::core::TFrm_PARAMETROS_Unit>},
    {"modules",
     {{"UXADMOD", {{"MODNUMUNI", "01"}, {"MODNUMCOD", "0001"}, {"MODDESMOD", "SECRETARIA"}}}},
     &UntouchedSaves::registerSaves<uxa::core::Tfrm_cadasdro_mod>},
    {"teacher_logins",
     {{"UXADUSU", {{"USUNUMUNI", "01"}, {"USUGRUPO", "PRO"}}}},
     &UntouchedSaves::registerSaves<uxa::core::TFrm_SENHA_PRO>},
    {"users", {{"UXADUSU", {{"USUNUMUNI", "01"}, {"USUGRUPO", "SEC"}}}}, &UntouchedSaves::userSaves},
};

std::vector<Case> allCases() {
  std::vector<Case> out;
  for (const Screen& s : kScreens)
    for (bool filled : {false, true}) out.push_back({&s, filled});
  return out;
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.screen->name << (c.filled ? " filled" : " with NULLs"); }

}  // namespace

TEST_P(UntouchedSaves, ChangeNoColumn) {
  const Case& c = GetParam();
  for (const StoredRow& row : c.screen->rows) {
    store(row, c.filled);
    if (HasFatalFailure()) return;
  }
  const QStringList before = everyRow();
  ASSERT_TRUE(c.screen->saveUntouched(*this)) << "the screen did not save";
  const QStringList after = everyRow();
  for (const QString& row : before)
    EXPECT_TRUE(after.contains(row)) << "changed: " << row.toStdString();
  for (const QString& row : after)
    EXPECT_TRUE(before.contains(row)) << "now:     " << row.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Registers, UntouchedSaves, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.screen->name) + (info.param.filled ? "_filled" : "_nulls");
                         });
