// The occurrence screens, their export and report, and the list of pupils in
// recovery, on a real database: who is listed, what a save writes (and what
// it leaves alone), the rows and the file of the export, and the inputs they
// refuse with nothing stored changed.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringDecoder>
#include <QTest>
#include <QXmlStreamReader>
#include <functional>

#include "academic/occurrenceexport.h"
#include "academic/occurrenceforms.h"
#include "academic/occurrencereportform.h"
#include "academic/occurrences.h"
#include "academic/recoverylist.h"
#include "core/forms/radiogroup.h"
#include "core/shell/context.h"
#include "tests/core/forms/formfixture.h"

using namespace uxa::academic;

namespace {

// Unit 01, 2009:
//   5S A: 01 ANA (00001), 02 BRUNO, 03 CAIO (ALUTIPMAT "T"), 04 DORA,
//         05 EVA, 06 IVO (HISTIPMAT "T"), 50 FABIO; grid 001 PORTUGUES, 002 MATEMATICA.
//   5S B: 01 GIL; grid 001.
// Unit 02, 2009, 5S A: 01 HUGO, with the same roll numbers and codes.
// Bimester 1 grades in 001: ANA 5,9; BRUNO 6,0; CAIO 3,0; DORA 0,1 (real
// zero); EVA 0 (no grade) and 4,0 in 002 with recovery 8,0; IVO 2,0; FABIO
// -1; GIL 2,0; HUGO (unit 02) 3,0.
// Occurrence types of unit 01: 004 ATRASO, 007 SEM TAREFA (bound to a
// subject); unit 02 has 004 OUTRA.
class OccurrencesTest : public uxa::test::FormTest {
 protected:
  // The base SetUp runs first, and every insert below goes through its exec. Unit 02 reuses unit
  // 01's codes (série 5S, subject 001, type 004, RGM 00001), so any read that ignored the unit
  // would show up in the expected lists.
  void SetUp() override {
    FormTest::SetUp();
    // Unit 01 has two séries, 5S and 1C; two is the count the recovery form's série box must show.
    // 1C has no pupils, so its recovery report renders no page.
    exec(QStringLiteral("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER) VALUES ('01', '5S', '5ª SÉRIE')"));
    exec(QStringLiteral("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER) VALUES ('01', '1C', '1ª SÉRIE EM')"));
    exec(QStringLiteral("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER) VALUES ('02', '5S', 'OUTRA')"));
    // 9S exists only in unit 02.
    exec(QStringLiteral("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER) VALUES ('02', '9S', 'OUTRA')"));
    const QString mat = QStringLiteral("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT) VALUES (?, ?, ?)");
    exec(mat, {"01", "001", "PORTUGUES"});
    exec(mat, {"01", "002", "MATEMATICA"});
    // Unit 02 names its subject 001 differently, so a subject name read from the wrong unit would
    // not match PORTUGUES.
    exec(mat, {"02", "001", "LINGUA"});
    const QString grd = QStringLiteral(
        "INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT) "
        "VALUES (?, '2009', '5S', ?, 'B', ?)");
    // Turma B's grid has only 001, which is why loading subject 002 for 5S B is refused with the
    // grid message.
    exec(grd, {"01", "A", "001"});
    exec(grd, {"01", "A", "002"});
    exec(grd, {"01", "B", "001"});
    exec(grd, {"02", "A", "001"});
    // Type 007 has OCODISOCO 'S', and in the report and the export its description is followed by
    // the subject name, as in SEM TAREFA PORTUGUES. Type 004, with 'N', is printed alone.
    const QString oco = QStringLiteral("INSERT INTO UXADOCO (UNIDADE, OCONUMCOD, OCODESOCO, OCODISOCO) VALUES (?, ?, ?, ?)");
    exec(oco, {"01", "004", "ATRASO", "N"});
    exec(oco, {"01", "007", "SEM TAREFA", "S"});
    exec(oco, {"02", "004", "OUTRA", "N"});
    const QString alu = QStringLiteral("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUTIPMAT) VALUES (?, ?, ?, ?)");
    const QString his = QStringLiteral(
        "INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPMAT) "
        "VALUES (?, ?, '2009', '5S', ?, ?, ?)");
    // Each entry is unit, RGM, name, ALUTIPMAT, turma, roll and HISTIPMAT. CAIO is marked T on the
    // pupil row and IVO on the history row, and both of their seats come out closed on the count
    // sheet, so either mark counts.
    for (const auto& p : QList<QStringList>{{"01", "00001", "ANA", "N", "A", "01", "N"},
                                             {"01", "00002", "BRUNO", "N", "A", "02", "N"},
                                             {"01", "00003", "CAIO", "T", "A", "03", "N"},
                                             {"01", "00004", "DORA", "N", "A", "04", "N"},
                                             {"01", "00005", "EVA", "N", "A", "05", "N"},
                                             {"01", "00009", "IVO", "N", "A", "06", "T"},
                                             {"01", "00050", "FABIO", "N", "A", "50", "N"},
                                             {"01", "00006", "GIL", "N", "B", "01", "N"},
                                             {"02", "00001", "HUGO", "N", "A", "01", "N"}}) {
      exec(alu, {p[0], p[1], p[2], p[3]});
      exec(his, {p[0], p[1], p[4], p[5], p[6]});
    }
    // An invalid QVariant writes SQL NULL into MEDNOTREC.
    const QVariant null;
    for (const QVariantList& g : QList<QVariantList>{{"01", "A", "01", "001", 5.9, null},
                                                      {"01", "A", "02", "001", 6.0, null},
                                                      {"01", "A", "03", "001", 3.0, null},
                                                      {"01", "A", "04", "001", 0.1, null},
                                                      {"01", "A", "05", "001", 0.0, null},
                                                      {"01", "A", "05", "002", 4.0, 8.0},
                                                      {"01", "A", "06", "001", 2.0, null},
                                                      {"01", "A", "50", "001", -1.0, null},
                                                      {"01", "B", "01", "001", 2.0, null},
                                                      {"02", "A", "01", "001", 3.0, null}})
      exec(QStringLiteral("INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, "
                          "MEDDATBIM, MEDVALNOT, MEDNOTREC) VALUES (?, '2009', '5S', ?, ?, ?, '01', ?, ?)"),
           g);
    // Bimester 5 (period "05"): only BRUNO below the mark.
    exec(QStringLiteral("INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, "
                        "MEDDATBIM, MEDVALNOT) VALUES ('01', '2009', '5S', 'A', '02', '001', '05', 5.0)"));
  }

  // The scope is taken from currentScope() on each call rather than kept in the fixture.
  uxa::core::Scope scope() const { return uxa::core::currentScope(); }

  template <class W = QWidget>
  W* at(QWidget* form, const QString& name) {
    return uxa::test::child<W>(form, name);
  }
  // Combo boxes get edit text rather than a chosen index, so text that is none of the items
  // reaches the form exactly as typed. A widget of any other type is left as it is.
  void setText(QWidget* form, const QString& name, const QString& text) {
    QWidget* w = at(form, name);
    if (auto* c = qobject_cast<QComboBox*>(w)) c->setEditText(text);
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
  }
  void click(QWidget* form, const QString& name) { at<QPushButton>(form, name)->click(); }

  // A refused read collapses to the single entry "refused", so refusals compare like any other
  // list. The error is handed back even when the read succeeds. A row of turma A, roll 01, name
  // ANA reads "A 01 ANA".
  QStringList listed(const RecoverySelection& sel, QString* error = nullptr) {
    RecoveryList list;
    QString err;
    const bool ok = readRecoveryList(scope(), sel, &list, &err);
    if (error) *error = err;
    if (!ok) return {QStringLiteral("refused")};
    QStringList out;
    for (const RecoveryRow& r : list.rows) out << r.turma + QLatin1Char(' ') + r.chamada + QLatin1Char(' ') + r.nome;
    return out;
  }
  // Returns every occurrence row, ordered so the expectations do not depend on insertion order. A
  // NULL column reads "<null>", as the expected strings show.
  QStringList occurrenceRows() {
    return rowsOf(QStringLiteral(
        "SELECT UNIDADE, ANO, BIM, SERIE, TURMA, CHAMADA, CODMAT, QTD, CODOCOR1, CODOCOR2, CODOCOR3, DTOCOR "
        "FROM UXADALOC ORDER BY UNIDADE, CODMAT, CHAMADA, DTOCOR"));
  }
  // The count screen with 5S A, PORTUGUES, ATRASO, bimester 01 chosen.
  Tentra_ocor* chosenCounts() {
    // The subject and type boxes are left on their first items.
    auto* form = open<Tentra_ocor>();
    setText(form, "CBSER", "5S");
    setText(form, "CBtur", "A");
    setText(form, "CBBIM", "01");
    return form;
  }
  // ... and its rows loaded.
  Tentra_ocor* loadedCounts() {
    Tentra_ocor* form = chosenCounts();
    // Button1 loads the rows. The panel check is an EXPECT, so the caller still gets the form when
    // loading fails.
    click(form, "Button1");
    EXPECT_FALSE(at(form, "POC")->isHidden());
    return form;
  }
  // The codes screen with 5S A chosen.
  TENTRA_OCOR_ujo* chosenCodes() {
    // The turma box is named CBTUR on this screen but CBtur on the count screen.
    auto* form = open<TENTRA_OCOR_ujo>();
    setText(form, "CBSER", "5S");
    setText(form, "CBTUR", "A");
    return form;
  }
  // ... at its second step, dated 10/03/2009.
  TENTRA_OCOR_ujo* datedCodes() {
    TENTRA_OCOR_ujo* form = chosenCodes();
    // Btok1 is the first step. The date is typed only after it, because the subject box and btok
    // stay disabled before that step.
    click(form, "Btok1");
    at<QLineEdit>(form, "mkdat")->setText(QStringLiteral("10/03/2009"));
    return form;
  }
  // ... and the rows of PORTUGUES loaded.
  TENTRA_OCOR_ujo* loadedCodes() {
    TENTRA_OCOR_ujo* form = datedCodes();
    // Index 1 is PORTUGUES, because after the first step the subject box has "120 - Secretaria" at
    // index 0.
    at<QComboBox>(form, "cbmat")->setCurrentIndex(1);
    click(form, "btok");
    EXPECT_FALSE(at(form, "POC")->isHidden());
    return form;
  }
  // The descriptions of the data packet's rows, as an XML reader reads them;
  // `error` gets the reader's reason when the packet is not well formed.
  static QStringList packetDescriptions(const QByteArray& bytes, QString* error) {
    // The reader stops at its first error, so descriptions after a malformed point are not
    // collected and the error says why.
    QXmlStreamReader xml(bytes);
    QStringList out;
    while (!xml.atEnd())
      if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("ROW"))
        out << xml.attributes().value(QLatin1String("DESCRI")).toString();
    *error = xml.hasError() ? xml.errorString() : QString();
    return out;
  }
  // The first byte of `bytes` that is a control character other than the
  // line ends (-1 when none).
  static int rawControlAt(const QByteArray& bytes) {
    // The packet uses single-byte Windows-1252, so a byte scan finds every control character. Tab
    // counts as one. Bytes above 0x7F are not flagged, so Windows-1252 characters such as the euro
    // sign and curly quotes pass.
    for (int i = 0; i < bytes.size(); ++i) {
      const uchar b = uchar(bytes[i]);
      if ((b < 0x20 && b != '\r' && b != '\n') || b == 0x7F) return i;
    }
    return -1;
  }

  // A dated row has DTOCOR at midnight and three codes, with BIM and QTD left NULL as on the rows
  // the dated screen writes; `codes` must hold three entries.
  void insertDated(const QString& unit, const QString& turma, const QString& roll, const QString& subject,
                   const QDate& date, const QStringList& codes) {
    exec(QStringLiteral("INSERT INTO UXADALOC (UNIDADE, ANO, SERIE, TURMA, CHAMADA, CODMAT, DTOCOR, CODOCOR1, "
                        "CODOCOR2, CODOCOR3) VALUES (?, '2009', '5S', ?, ?, ?, ?, ?, ?, ?)"),
         {unit, turma, roll, subject, QDateTime(date, QTime(0, 0)), codes[0], codes[1], codes[2]});
  }
};

// ---------------------------------------------------------------------------
// Recovery list

TEST_F(OccurrencesTest, RecoveryListsActualGradesBelowTheMarkOfItsUnitOnly) {
  struct Case {
    const char* what;
    RecoverySelection sel;
    QStringList expected;
  };
  // Each selection reads year, série, turma, bimester, a general flag and the subject. The subject
  // may be given as "001-PORTUGUES" or as the bare code "002", while "00" finds nothing. In period
  // 05 only BRUNO's 5,0 lies below the mark.
  const Case cases[] = {
      // 5,9 and the real zero are listed; 6,0, no grade (0, -1), the
      // transferred pupils and the other unit's pupil are not.
      {"by subject", {"2009", "5S", "A", "1", false, "001-PORTUGUES"}, {"A 01 ANA", "A 04 DORA"}},
      // A recovery grade above the grade does not take the pupil off the list.
      {"another subject", {"2009", "5S", "A", "1", false, "002"}, {"A 05 EVA"}},
      // Any subject of the grid, each pupil once.
      {"general", {"2009", "5S", "A", "1", true, ""}, {"A 01 ANA", "A 04 DORA", "A 05 EVA"}},
      // No turma: every turma of the série, in turn.
      {"whole série", {"2009", "5S", "", "1", false, "001"}, {"A 01 ANA", "A 04 DORA", "B 01 GIL"}},
      {"bimester 5 reads period 05", {"2009", "5S", "A", "5", false, "001"}, {"A 02 BRUNO"}},
      {"short subject text finds nothing", {"2009", "5S", "A", "1", false, "00"}, {}},
      {"another year", {"2010", "5S", "A", "1", false, "001"}, {}},
  };
  // Lists compare in order, so the order of turmas and roll numbers is part of each expectation.
  for (const Case& c : cases) EXPECT_EQ(listed(c.sel), c.expected) << c.what;
}

// A blank série is refused even for the general list. Bimester 6 is refused, while 5 is accepted
// in the test above. An empty subject is refused only when the list is not general.
TEST_F(OccurrencesTest, RecoveryListRefusesAnIncompleteSelection) {
  struct Case {
    RecoverySelection sel;
    QString message;
  };
  const Case cases[] = {
      {{"2009", "", "A", "1", false, "001"}, "Informe a série."},
      {{"2009", "  ", "A", "1", true, ""}, "Informe a série."},
      {{"2009", "5S", "A", "", false, "001"}, "Bimestre inválido."},
      {{"2009", "5S", "A", "6", false, "001"}, "Bimestre inválido."},
      {{"2009", "5S", "A", "1", false, ""}, "Informe a disciplina."},
  };
  for (const Case& c : cases) {
    QString error;
    EXPECT_EQ(listed(c.sel, &error), QStringList{"refused"}) << c.message.toStdString();
    EXPECT_EQ(error, c.message);
  }
}

TEST_F(OccurrencesTest, InRecoveryComparesTheExactDecimal) {
  using uxa::core::GradeValue;
  struct Case {
    QVariant stored;
    bool expected;
  };
  // 5,99999 counts as below the mark but 5,9999999999 does not. Zero, -1 and a NULL column are not
  // grades, and 10 is above the mark.
  const Case cases[] = {{5.9, true},  {5.99999, true}, {6.0, false}, {5.9999999999, false},
                        {0.1, true},  {0.0, false},    {-1.0, false}, {QVariant(), false}, {10.0, false}};
  for (const Case& c : cases)
    EXPECT_EQ(inRecovery(GradeValue::fromColumn(c.stored)), c.expected) << c.stored.toString().toStdString();
}

// The whole-série list for subject 001 holds ANA and DORA of turma A and GIL of turma B. The
// report therefore has two pages, each headed by its turma, and bimester "1" is printed as "01".
TEST_F(OccurrencesTest, RecoveryReportHeadsEachTurmaOnItsOwnPage) {
  RecoveryList list;
  ASSERT_TRUE(readRecoveryList(scope(), {"2009", "5S", "", "1", false, "001-PORTUGUES"}, &list));
  const uxa::report::Document pages = recoveryDocument(scope(), list, QDate(2009, 5, 2)).render();
  ASSERT_EQ(pages.pageCount(), 2);
  EXPECT_EQ(pages.pages[0].text(QStringLiteral("QRTurma")), "A");
  EXPECT_EQ(pages.pages[1].text(QStringLiteral("QRTurma")), "B");
  EXPECT_EQ(pages.pages[0].text(QStringLiteral("QRSerie")), "5ª SÉRIE");
  EXPECT_EQ(pages.pages[0].text(QStringLiteral("QRGrau")), "ENSINO FUNDAMENTAL");
  EXPECT_EQ(pages.pages[0].text(QStringLiteral("QRBimestre")), "01");
  EXPECT_EQ(pages.pages[0].text(QStringLiteral("QRDisciplina")), "001-PORTUGUES");
  EXPECT_EQ(pages.pages[1].text(QStringLiteral("QRDBALUNOMALU")), "GIL");

  // Pupils but nobody listed: the header page alone; no pupils: nothing.
  ASSERT_TRUE(readRecoveryList(scope(), {"2009", "5S", "B", "1", false, "002"}, &list));
  EXPECT_EQ(recoveryDocument(scope(), list, QDate(2009, 5, 2)).render().pageCount(), 1);
  ASSERT_TRUE(readRecoveryList(scope(), {"2009", "1C", "A", "1", false, "001"}, &list));
  EXPECT_EQ(recoveryDocument(scope(), list, QDate(2009, 5, 2)).render().pageCount(), 0);
}

TEST_F(OccurrencesTest, RecoveryFormListsPreviewsAndRefusesAnEmptySerie) {
  // The year box starts on 2009, and the série box holds only unit 01's 5S and 1C.
  auto* form = open<TFRM_RECUPERACAO1_UNIT>();
  EXPECT_EQ(at<QComboBox>(form, "ComboBox3")->currentText(), "2009");
  EXPECT_EQ(at<QComboBox>(form, "ComboBox1")->count(), 2);  // the unit's séries only
  setText(form, "ComboBox1", "5S");
  setText(form, "ComboBox2", "A");
  setText(form, "BIMBOX", "1");
  // refillSubjects is called by hand once série, turma and bimester are set. It fills DISCP with
  // the grid's two subjects, 001 first.
  form->refillSubjects();
  ASSERT_EQ(at<QComboBox>(form, "DISCP")->count(), 2);
  EXPECT_EQ(at<QComboBox>(form, "DISCP")->itemText(0), "001-PORTUGUES");
  // Index 1 is the second grid subject, where only EVA is below the mark, hence one row.
  at<QComboBox>(form, "DISCP")->setCurrentIndex(1);
  // PRINTA1 appears only after CHECA has listed.
  EXPECT_TRUE(at<QPushButton>(form, "PRINTA1")->isHidden());
  click(form, "CHECA");
  EXPECT_FALSE(at<QPushButton>(form, "PRINTA1")->isHidden());
  EXPECT_EQ(form->list().rows.size(), 1);

  // "Geral" empties the subject and lists any subject.
  at<uxa::core::RadioGroup>(form, "RG1")->setValue(QStringLiteral("Geral"));
  // The test emits chosen itself after setValue, and the form responds by emptying DISCP.
  emit at<uxa::core::RadioGroup>(form, "RG1")->chosen(QStringLiteral("Geral"));
  EXPECT_EQ(at<QComboBox>(form, "DISCP")->currentText(), "");
  click(form, "CHECA");
  EXPECT_EQ(form->list().rows.size(), 3);
  // The print date is fixed before printing, so the preview's content does not depend on the day
  // the test runs.
  form->setPrintDate(QDate(2009, 5, 2));
  click(form, "PRINTA1");
  ASSERT_EQ(runner.previews.size(), 1u);
  // With no subject chosen the preview's subject field prints "-", and PRINTA1 hides again once
  // the list has been printed.
  EXPECT_EQ(runner.previews[0].pages[0].text(QStringLiteral("QRDisciplina")), "-");
  EXPECT_TRUE(at<QPushButton>(form, "PRINTA1")->isHidden());

  // With the série box emptied, listing again is refused and the print button stays hidden.
  setText(form, "ComboBox1", "");
  click(form, "CHECA");
  EXPECT_EQ(messages.texts(), QStringList{"Informe a série."});
  EXPECT_TRUE(at<QPushButton>(form, "PRINTA1")->isHidden());
}

// ---------------------------------------------------------------------------
// Counts per bimester

TEST_F(OccurrencesTest, CountsAreSavedPerSeatAndTypeInOneTransaction) {
  // Stored counts of type 004 in subject 001, bimester 01: roll 02 has 3 and roll 04 has 2.
  exec(QStringLiteral("INSERT INTO UXADALOC (UNIDADE, ANO, BIM, SERIE, TURMA, CHAMADA, CODMAT, QTD, CODOCOR1) "
                      "VALUES ('01', '2009', '01', '5S', 'A', '02', '001', 3, '004')"));
  exec(QStringLiteral("INSERT INTO UXADALOC (UNIDADE, ANO, BIM, SERIE, TURMA, CHAMADA, CODMAT, QTD, CODOCOR1) "
                      "VALUES ('01', '2009', '01', '5S', 'A', '04', '001', 2, '004')"));
  CountSheet sheet;
  // The selection is class key, subject, bimester and occurrence type.
  ASSERT_TRUE(loadCountSheet(scope(), {scope().classKey("5S", "A"), "001", "01", "004"}, &sheet));
  // Seats held by a pupil who is not transferred are open.
  QString open;
  // Seat index i stands for roll i+1, so index 49 is roll 50. Rolls 3 and 6 are the transferred
  // CAIO and IVO, and rolls 7 to 49 have no pupil.
  for (int i = 0; i < kOccurrenceSeats; ++i)
    if (sheet.seats[size_t(i)].open) open += QString::number(i + 1) + QLatin1Char(' ');
  EXPECT_EQ(open, "1 2 4 5 50 ");
  EXPECT_EQ(sheet.seats[1].shown, "3");

  // Of the boxes typed, four rows result. Roll 01 is added with 1, roll 02 changes from 3 to 0,
  // roll 04 keeps 2 and roll 50 is added with 7; roll 03's box is ignored.
  std::array<QString, kOccurrenceSeats> boxes;
  boxes[0] = QStringLiteral("1");   // new row, roll "01"
  boxes[1] = QStringLiteral("0");   // typed 0 stores 0
  boxes[3] = QString();             // clearing keeps the stored count
  boxes[49] = QStringLiteral("7");  // roll 50 like the others
  boxes[2] = QStringLiteral("9");   // a closed seat writes nothing
  const OccurrenceSave saved = saveCounts(scope(), sheet, boxes);
  ASSERT_TRUE(saved.ok) << saved.message.toStdString();
  EXPECT_EQ(occurrenceRows(),
            (QStringList{"01|2009|01|5S|A|01|001|1|004|<null>|<null>|<null>",
                         "01|2009|01|5S|A|02|001|0|004|<null>|<null>|<null>",
                         "01|2009|01|5S|A|04|001|2|004|<null>|<null>|<null>",
                         "01|2009|01|5S|A|50|001|7|004|<null>|<null>|<null>"}));

  // Another type for the same seat, subject and bimester is a row of its own.
  ASSERT_TRUE(loadCountSheet(scope(), {scope().classKey("5S", "A"), "001", "01", "007"}, &sheet));
  // With type 007 loaded, roll 01 shows empty even though it has a 004 row. Saving 2 then gives
  // roll 01 a second row.
  EXPECT_TRUE(sheet.seats[0].shown.isEmpty());
  boxes = {};
  boxes[0] = QStringLiteral("2");
  ASSERT_TRUE(saveCounts(scope(), sheet, boxes).ok);
  EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM UXADALOC WHERE CHAMADA = '01'")).toInt(), 2);
}

// The grid message keeps its trailing blank. Bimester "05" is refused for counts, although the
// recovery list reads period 05.
TEST_F(OccurrencesTest, CountsRefuseBadInputWithNothingWritten) {
  CountSheet sheet;
  QString error;
  EXPECT_FALSE(loadCountSheet(scope(), {scope().classKey("5S", "B"), "002", "01", "004"}, &sheet, &error));
  EXPECT_EQ(error, "Disciplina não consta na grade ");
  EXPECT_FALSE(loadCountSheet(scope(), {scope().classKey("", "A"), "001", "01", "004"}, &sheet, &error));
  EXPECT_EQ(error, "Informe a série e a turma.");
  EXPECT_FALSE(loadCountSheet(scope(), {scope().classKey("5S", "A"), "001", "05", "004"}, &sheet, &error));
  EXPECT_EQ(error, "Bimestre inválido.");

  ASSERT_TRUE(loadCountSheet(scope(), {scope().classKey("5S", "A"), "001", "01", "004"}, &sheet));
  // Each bad count is typed for roll 04 beside a good 4 for roll 01. The save stops naming seat
  // index 3 and roll "04", and does not write even the good row.
  for (const QString bad : {QStringLiteral("1 2"), QStringLiteral("-"), QStringLiteral("-3")}) {
    std::array<QString, kOccurrenceSeats> boxes;
    boxes[0] = QStringLiteral("4");
    boxes[3] = bad;
    const OccurrenceSave saved = saveCounts(scope(), sheet, boxes);
    EXPECT_FALSE(saved.ok) << bad.toStdString();
    EXPECT_EQ(saved.seat, 3);
    EXPECT_EQ(saved.message, QStringLiteral("Quantidade inválida no nº 04: %1.").arg(bad.trimmed()));
  }
  EXPECT_TRUE(occurrenceRows().isEmpty());
}

// A row the database refuses fails the whole save: the rows before it are
// not kept, and the screen says so and stays open.
TEST_F(OccurrencesTest, AFailedSaveWritesNoRowAndSaysSo) {
  // The check constraint makes the database refuse any row of roll 50, so a save of rolls 01 and
  // 50 fails after roll 01's row. The empty table afterwards shows that row was not kept.
  exec(QStringLiteral("ALTER TABLE UXADALOC ADD CONSTRAINT CK_TEST_ROLL CHECK (CHAMADA <> '50')"));
  CountSheet counts;
  ASSERT_TRUE(loadCountSheet(scope(), {scope().classKey("5S", "A"), "001", "01", "004"}, &counts));
  std::array<QString, kOccurrenceSeats> boxes;
  boxes[0] = QStringLiteral("1");
  boxes[49] = QStringLiteral("2");
  OccurrenceSave saved = saveCounts(scope(), counts, boxes);
  EXPECT_FALSE(saved.ok);
  // What was not done and why; the engine's text only below.
  EXPECT_EQ(saved.message, "Erro ao tentar gravar registro. O banco de dados recusou a operação.\n" + saved.error);

  // The dated save runs into the same constraint, with codes for rolls 01 and 50.
  DatedSheet dated;
  ASSERT_TRUE(loadDatedSheet(scope(), {scope().classKey("5S", "A"), "001", "10/03/2009"}, &dated));
  std::array<std::array<QString, 3>, kOccurrenceSeats> codes;
  codes[0] = {"4", "", ""};
  codes[49] = {"4", "", ""};
  saved = saveDated(scope(), dated, codes);
  EXPECT_FALSE(saved.ok);
  EXPECT_EQ(saved.message, "Erro ao tentar gravar registro. O banco de dados recusou a operação.\n" + saved.error);
  EXPECT_TRUE(occurrenceRows().isEmpty());

  // On the screen only E50, roll 50's box, is typed. The message's first line is the fixed text,
  // and the engine's text, which names the constraint, follows on the next line.
  auto* form = open<Tentra_ocor>();
  setText(form, "CBSER", "5S");
  setText(form, "CBtur", "A");
  setText(form, "CBBIM", "01");
  click(form, "Button1");
  at<QLineEdit>(form, "E50")->setText(QStringLiteral("3"));
  click(form, "SpeedButton1");
  ASSERT_EQ(messages.texts().size(), 1);
  EXPECT_EQ(messages.texts().first().section('\n', 0, 0), "Erro ao tentar gravar registro. O banco de dados recusou a operação.");
  EXPECT_TRUE(messages.texts().first().section('\n', 1).contains("CK_TEST_ROLL"));
  EXPECT_FALSE(at(form, "POC")->isHidden());
  EXPECT_TRUE(occurrenceRows().isEmpty());
}

TEST_F(OccurrencesTest, CountScreenLoadsSavesAndCancels) {
  // The subject box starts on 001-PORTUGUES, and the type box lists only unit 01's two types.
  auto* form = open<Tentra_ocor>();
  EXPECT_EQ(at<QComboBox>(form, "cbmat")->itemText(0), "001-PORTUGUES");
  EXPECT_EQ(at<QComboBox>(form, "cboco")->count(), 2);  // the unit's types only
  setText(form, "CBSER", "5S");
  setText(form, "CBtur", "A");
  at<QComboBox>(form, "cboco")->setCurrentIndex(0);
  setText(form, "CBBIM", "01");
  click(form, "Button1");
  ASSERT_FALSE(at(form, "POC")->isHidden());
  // While the rows are shown the header is disabled, CAIO's box E3 is disabled as transferred, and
  // roll 50's box E50 is enabled.
  EXPECT_FALSE(at(form, "PCAB")->isEnabled());
  EXPECT_FALSE(at<QLineEdit>(form, "E3")->isEnabled());
  EXPECT_TRUE(at<QLineEdit>(form, "E50")->isEnabled());
  at<QLineEdit>(form, "E1")->setText(QStringLiteral("2"));
  at<QLineEdit>(form, "E50")->setText(QStringLiteral("5"));
  // SpeedButton1 saves. On success there is no message and the panel closes.
  click(form, "SpeedButton1");
  EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(' ').toStdString();
  EXPECT_TRUE(at(form, "POC")->isHidden());
  EXPECT_EQ(rowsOf(QStringLiteral("SELECT CHAMADA, QTD, CODOCOR1 FROM UXADALOC ORDER BY CHAMADA")),
            (QStringList{"01|2|004", "50|5|004"}));

  // Loading again shows the stored 5 in E50.
  click(form, "Button1");
  EXPECT_EQ(at<QLineEdit>(form, "E50")->text(), "5");
  at<QLineEdit>(form, "E1")->setText(QStringLiteral("9"));
  // This test queues no answer before BCAN. The panel closes and roll 01's stored 2 remains, so
  // the typed 9 was not written.
  click(form, "BCAN");
  // The typed count goes only once the user agrees.
  EXPECT_EQ(messages.texts(), QStringList{"Deseja sair sem gravar as alterações?"});
  EXPECT_TRUE(at(form, "POC")->isHidden());
  EXPECT_EQ(scalar(QStringLiteral("SELECT QTD FROM UXADALOC WHERE CHAMADA = '01'")).toInt(), 2);
  messages.clear();

  // Turma B with subject 002 (index 1) is not in B's grid, so the load is refused and the panel
  // stays hidden.
  setText(form, "CBtur", "B");
  at<QComboBox>(form, "cbmat")->setCurrentIndex(1);
  click(form, "Button1");
  EXPECT_EQ(messages.texts(), QStringList{"Disciplina não consta na grade "});
  EXPECT_TRUE(at(form, "POC")->isHidden());
}

// ---------------------------------------------------------------------------
// Codes by date

TEST_F(OccurrencesTest, OccurrenceCodesTakeTheirThreeDigitForm) {
  // Digits are padded to three and surrounding blanks are dropped. Blank text and four digits both
  // give the empty code.
  const std::pair<const char*, const char*> cases[] = {
      {"5", "005"}, {"12", "012"}, {"123", "123"}, {" 7 ", "007"}, {"", ""}, {"   ", ""}, {"1234", ""}};
  for (const auto& [typed, code] : cases) EXPECT_EQ(occurrenceCode(QString::fromLatin1(typed)), code) << typed;
}

TEST_F(OccurrencesTest, DatedCodesAreSavedAndAnInvalidDateLoadsNothing) {
  // On 10/03/2009 roll 02 has code 004, and roll 04 has 007 and 004.
  insertDated("01", "A", "02", "001", QDate(2009, 3, 10), {"004", "", ""});
  insertDated("01", "A", "04", "001", QDate(2009, 3, 10), {"007", "004", ""});
  DatedSheet sheet;
  ASSERT_TRUE(loadDatedSheet(scope(), {scope().classKey("5S", "A"), "001", "10/03/2009"}, &sheet));
  EXPECT_EQ(sheet.seats[3].codes, (std::array<QString, 3>{"007", "004", ""}));
  std::array<std::array<QString, 3>, kOccurrenceSeats> boxes;
  // The boxes start as the sheet shows them, so seats not changed below are saved as loaded.
  for (int i = 0; i < kOccurrenceSeats; ++i)
    for (int c = 0; c < 3; ++c) boxes[size_t(i)][size_t(c)] = sheet.seats[size_t(i)].codes[size_t(c)];
  boxes[0] = {"5", "", "12"};   // new row of roll 01
  boxes[1] = {"", "", ""};      // emptied: the row stays with empty codes
  boxes[49] = {"7", "", ""};    // roll 50
  boxes[4] = {"", "", ""};      // nothing typed: nothing written
  // Roll 02's row stays with empty codes rather than being deleted. 5 and 12 are stored as 005 and
  // 012, and every dated row keeps BIM and QTD NULL.
  const OccurrenceSave saved = saveDated(scope(), sheet, boxes);
  ASSERT_TRUE(saved.ok) << saved.message.toStdString();
  EXPECT_EQ(rowsOf(QStringLiteral("SELECT CHAMADA, CODMAT, BIM, QTD, CODOCOR1, CODOCOR2, CODOCOR3, DTOCOR "
                                  "FROM UXADALOC ORDER BY CHAMADA")),
            (QStringList{"01|001|<null>|<null>|005||012|2009-03-10T00:00:00.000",
                         "02|001|<null>|<null>||||2009-03-10T00:00:00.000",
                         "04|001|<null>|<null>|007|004||2009-03-10T00:00:00.000",
                         "50|001|<null>|<null>|007|||2009-03-10T00:00:00.000"}));

  // The secretary's office needs no grid row; another date is another row.
  ASSERT_TRUE(loadDatedSheet(scope(), {scope().classKey("5S", "B"), "120", "11/03/2009"}, &sheet));
  boxes = {};
  boxes[0] = {"4", "", ""};
  ASSERT_TRUE(saveDated(scope(), sheet, boxes).ok);
  // The row is stored under turma B, roll 01, with CODMAT 120, beside the 10/03 rows of turma A.
  EXPECT_EQ(rowsOf(QStringLiteral("SELECT TURMA, CHAMADA, CODMAT, CODOCOR1 FROM UXADALOC WHERE CODMAT = '120'")),
            QStringList{"B|01|120|004"});

  const QStringList before = occurrenceRows();
  struct Bad {
    const char* date;
    const char* subject;
    QString message;
  };
  // Three bad dates (an impossible day, an empty mask and a two-digit year) and one good date with
  // subject 002, which B's grid lacks. Each load fails, the last one with the grid message.
  const Bad bad[] = {{"31/02/2009", "001", "Data inválida em \"Data\": 31/02/2009."},
                     {"  /  /    ", "001", "Preencha o campo \"Data\"."},
                     {"10/3/09", "001", "Data inválida em \"Data\": 10/3/09."},
                     {"10/03/2009", "002", ""}};
  for (const Bad& b : bad) {
    QString error;
    const bool ok = loadDatedSheet(scope(), {scope().classKey("5S", "B"), b.subject, b.date}, &sheet, &error);
    EXPECT_FALSE(ok) << b.date;
    if (!b.message.isEmpty()) EXPECT_EQ(error, b.message);
    else EXPECT_EQ(error, "Disciplina não consta na grade ");
  }
  // A sheet whose date was never valid saves nothing.
  DatedSheet blank;
  // The sheet is built by hand and never loaded, with seat 0 opened, so the refusal can come only
  // from the date.
  blank.selection = {scope().classKey("5S", "A"), "001", "99/99/9999"};
  blank.seats[0].open = true;
  boxes = {};
  boxes[0] = {"4", "", ""};
  const OccurrenceSave refused = saveDated(scope(), blank, boxes);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.message, "Data inválida em \"Data\": 99/99/9999.");
  EXPECT_EQ(occurrenceRows(), before);
}

TEST_F(OccurrencesTest, DatedScreenRunsItsTwoStepsAndShowsTheChosenColumns) {
  // The year is set in the context before the form opens.
  uxa::core::context().year = QStringLiteral("2009");
  insertDated("01", "A", "04", "001", QDate(2009, 3, 10), {"007", "004", "002"});
  auto* form = open<TENTRA_OCOR_ujo>();
  // Before the first step the subject box and btok are disabled.
  EXPECT_FALSE(at(form, "cbmat")->isEnabled());
  EXPECT_FALSE(at(form, "btok")->isEnabled());
  setText(form, "CBSER", "5S");
  setText(form, "CBTUR", "A");
  click(form, "Btok1");
  // After the first step the subject box offers "120 - Secretaria" first, with three items in all,
  // and the série box is locked.
  EXPECT_EQ(at<QComboBox>(form, "cbmat")->currentText(), "120 - Secretaria");
  EXPECT_EQ(at<QComboBox>(form, "cbmat")->count(), 3);
  EXPECT_FALSE(at(form, "CBSER")->isEnabled());
  at<QComboBox>(form, "cbmat")->setCurrentIndex(1);

  // An invalid date loads nothing and keeps the second step.
  at<QLineEdit>(form, "mkdat")->setText(QStringLiteral("31/02/2009"));
  click(form, "btok");
  EXPECT_EQ(messages.texts(), QStringList{"Data inválida em \"Data\": 31/02/2009."});
  EXPECT_TRUE(at(form, "POC")->isHidden());
  EXPECT_TRUE(at(form, "btok")->isEnabled());

  at<QLineEdit>(form, "mkdat")->setText(QStringLiteral("10/03/2009"));
  // rb2 shows each seat's O column and hides the C column. C4 still holds roll 04's stored third
  // code, 002.
  at<QRadioButton>(form, "rb2")->setChecked(true);
  click(form, "btok");
  ASSERT_FALSE(at(form, "POC")->isHidden());
  EXPECT_FALSE(at(form, "O4")->isHidden());
  EXPECT_TRUE(at(form, "C4")->isHidden());
  EXPECT_TRUE(at(form, "E3")->isHidden());  // transferred
  EXPECT_EQ(at<QLineEdit>(form, "C4")->text(), "002");
  // E1 sets roll 01's first code and emptying O4 clears roll 04's second code; roll 04's first and
  // third codes are saved as they were.
  at<QLineEdit>(form, "E1")->setText(QStringLiteral("4"));
  at<QLineEdit>(form, "O4")->setText(QString());
  click(form, "SpeedButton1");
  EXPECT_TRUE(at(form, "POC")->isHidden());
  // After the save the panel closes and the série box is enabled again.
  EXPECT_TRUE(at(form, "CBSER")->isEnabled());
  // The hidden third code is kept.
  EXPECT_EQ(rowsOf(QStringLiteral("SELECT CHAMADA, CODOCOR1, CODOCOR2, CODOCOR3 FROM UXADALOC ORDER BY CHAMADA")),
            (QStringList{"01|004||", "04|007||002"}));
}

// ---------------------------------------------------------------------------
// Export

TEST_F(OccurrencesTest, ExportWritesOneRowPerCodeToTheTableAndTheDataPacket) {
  uxa::core::context().year = QStringLiteral("2009");
  // Roll 04's subject-002 row has 007 and 004 in its first and third codes and yields two rows.
  // Code 099 is not a type of unit 01 and yields a row with RGM and date only. Roll 01 under
  // subject 120 gets SEM TAREFA with no subject name. The unit 02 row is not exported.
  insertDated("01", "A", "04", "002", QDate(2009, 3, 10), {"007", "", "004"});
  insertDated("01", "A", "04", "001", QDate(2009, 4, 2), {"099", "", ""});
  insertDated("01", "A", "01", "120", QDate(2009, 3, 9), {"007", "", ""});
  insertDated("02", "A", "01", "001", QDate(2009, 3, 9), {"004", "", ""});
  // A count row has no date and is not exported.
  exec(QStringLiteral("INSERT INTO UXADALOC (UNIDADE, ANO, BIM, SERIE, TURMA, CHAMADA, CODMAT, QTD, CODOCOR1) "
                      "VALUES ('01', '2009', '01', '5S', 'A', '02', '001', 3, '004')"));
  // This unit 02, 2008 row is missing from the expected table after the export, so the export
  // replaces what the table held.
  exec(QStringLiteral("INSERT INTO OCORREN (UNIDADE, ANO, RGM) VALUES ('02', '2008', '00077')"));

  const ExportResult result = exportOccurrences(scope());
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  EXPECT_EQ(result.message, "arq. já está gerado");
  // RGM comes from the pupil (roll 01 is 00001, roll 04 is 00004). DATA is year/month/day, MES is
  // the date's month, and UNIDADE is NULL.
  const QStringList expected = {
      "<null>|2009|00001|2009/03/09|Dia 09/03/2009: SEM TAREFA|03",
      "<null>|2009|00004|2009/04/02|<null>|<null>",
      "<null>|2009|00004|2009/03/10|Dia 10/03/2009: SEM TAREFA MATEMATICA|03",
      "<null>|2009|00004|2009/03/10|Dia 10/03/2009: ATRASO|03",
  };
  EXPECT_EQ(rowsOf(QStringLiteral("SELECT UNIDADE, ANO, RGM, DATA, DESCRI, MES FROM OCORREN")), expected);

  QFile file(scope().filePath(QStringLiteral("ocorren.xml")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.contains("Dia 09/03/2009: SEM TAREFA"));
  QXmlStreamReader xml(bytes);
  QStringList fields, rows;
  // Field definitions and rows are read from the file, and a missing attribute reads "<null>".
  // This lets the file's rows be compared with the same list as the table's.
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const QXmlStreamAttributes a = xml.attributes();
    if (xml.name() == QLatin1String("FIELD"))
      fields << a.value("attrname").toString() + QLatin1Char(' ') + a.value("fieldtype").toString() +
                    QLatin1Char(' ') + a.value("WIDTH").toString();
    if (xml.name() == QLatin1String("ROW")) {
      QStringList cols;
      for (const char* f : {"UNIDADE", "ANO", "RGM", "DATA", "DESCRI", "MES"})
        cols << (a.hasAttribute(QLatin1String(f)) ? a.value(QLatin1String(f)).toString() : QStringLiteral("<null>"));
      rows << cols.join(QLatin1Char('|'));
    }
  }
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(fields, (QStringList{"UNIDADE string 2", "ANO string 4", "RGM string 5", "DATA string 10",
                                 "DESCRI string 200", "MES string 2"}));
  EXPECT_EQ(rows, expected);
}

TEST_F(OccurrencesTest, DataPacketEscapesTextsAndEncodesWindows1252) {
  OcorrenRow r;
  r.ano = QStringLiteral("2009");
  // Quotes, the ampersand and angle brackets must read back unchanged after escaping, and Ç and Ã
  // must each be written as a single Windows-1252 byte.
  r.descri = QStringLiteral("Dia 01/02/2009: \"A\" & <B> ÇÃO");
  const QByteArray bytes = occurrenceDataPacket({r});
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"windows-1252\""));
  EXPECT_TRUE(bytes.contains("\xC7\xC3O"));  // Windows-1252, one byte each
  QXmlStreamReader xml(bytes);
  QString descri;
  while (!xml.atEnd())
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("ROW"))
      descri = xml.attributes().value("DESCRI").toString();
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(descri, r.descri);
}

TEST_F(OccurrencesTest, ExportButtonReportsTheFileAndPrintOpensTheReport) {
  registerOccurrenceForms();
  uxa::core::context().year = QStringLiteral("2009");
  auto* form = open<TENTRA_OCOR_ujo>();
  click(form, "Button3");
  EXPECT_EQ(messages.texts(), QStringList{"arq. já está gerado"});
  EXPECT_TRUE(QFile::exists(uxa::core::currentScope().filePath(QStringLiteral("ocorren.xml"))));
  // The driver closes whatever dialog the runner shows, so opening the report does not wait, and
  // runner.shown records the report's name.
  runner.driver = [](QDialog* d) { d->close(); };
  click(form, "Button4");
  EXPECT_EQ(runner.shown, QStringList{"rel_ocor"});

  // A user without the report's own right (79) is refused from here too.
  uxa::core::context().direitosUsuario[78] = QLatin1Char('N');
  // With right 79 now 'N' at index 78, Button4 must open nothing and show the access-denied
  // message.
  runner.shown.clear();
  messages.clear();
  click(form, "Button4");
  EXPECT_TRUE(runner.shown.isEmpty());
  EXPECT_EQ(messages.texts(), QStringList{uxa::core::accessDeniedMessage()});
}

// ---------------------------------------------------------------------------
// Typed boxes, choices and text on the occurrence screens

// Every way out of a screen with boxes typed and not saved asks; "Não"
// keeps the form and the boxes as typed, "Sim" drops them and writes nothing.
TEST_F(OccurrencesTest, TypedBoxesAreNeverDroppedWithoutAQuestion) {
  const QString question = QStringLiteral("Deseja sair sem gravar as alterações?");
  // A null sair means the screen has no Sair button of its own to click, so the Sair way is
  // skipped for it.
  struct Screen {
    const char* name;
    std::function<QDialog*()> openLoaded;
    const char* sair;  // none: the screen's "SAIR" is in its header, disabled over the rows
  };
  const Screen screens[] = {
      {"counts", [this] { return loadedCounts(); }, "fbtn_sair9"},
      {"codes", [this] { return loadedCodes(); }, nullptr},
  };
  struct Way {
    const char* name;
    bool closesForm;
    std::function<void(QDialog*, const Screen&)> leave;
  };
  // Cancelar closes only the rows, so closesForm is false for it; the other three ways close the
  // form.
  const Way ways[] = {
      {"Cancelar", false, [this](QDialog* f, const Screen&) { click(f, "BCAN"); }},
      {"Sair", true, [this](QDialog* f, const Screen& s) { click(f, s.sair); }},
      {"Escape", true, [](QDialog* f, const Screen&) { QTest::keyClick(f, Qt::Key_Escape); }},
      {"close box", true, [](QDialog* f, const Screen&) { f->close(); }},
  };
  for (const Screen& screen : screens)
    for (const Way& way : ways) {
      if (!screen.sair && QLatin1String(way.name) == QLatin1String("Sair")) continue;
      const std::string what = std::string(screen.name) + " / " + way.name;
      // The QPointer becomes null if closing deletes the form, which the checks below allow for.
      QPointer<QDialog> form = screen.openLoaded();
      // The form is shown so that isVisible reports on it and Escape and the close box act on a
      // visible dialog.
      form->show();
      at<QLineEdit>(form, "E1")->setText(QStringLiteral("7"));
      messages.clear();
      // "Não" must leave everything as typed: one question, the form alive and visible, the panel
      // shown, and E1 still reading 7.
      messages.answers = {uxa::MsgAnswer::No};
      way.leave(form, screen);
      EXPECT_EQ(messages.texts(), QStringList{question}) << what;
      ASSERT_TRUE(form) << what;
      EXPECT_TRUE(form->isVisible()) << what;
      EXPECT_FALSE(at(form, "POC")->isHidden()) << what;
      EXPECT_EQ(at<QLineEdit>(form, "E1")->text(), "7") << what;

      messages.clear();
      // "Sim" closes the form on the closing ways and only the rows on Cancelar; in neither case
      // is anything written.
      messages.answers = {uxa::MsgAnswer::Yes};
      way.leave(form, screen);
      EXPECT_EQ(messages.texts(), QStringList{question}) << what;
      if (way.closesForm) {
        EXPECT_TRUE(!form || form->isHidden()) << what;
      } else {
        ASSERT_TRUE(form) << what;
        EXPECT_TRUE(at(form, "POC")->isHidden()) << what;
        // Nothing is left to lose: the form closes without a question.
        messages.clear();
        EXPECT_TRUE(form->close()) << what;
        EXPECT_TRUE(messages.texts().isEmpty()) << what;
      }
      EXPECT_TRUE(occurrenceRows().isEmpty()) << what;
      // A form still alive is deleted, so the next pass starts with a fresh one.
      if (form) delete form.data();
    }

  // Rows loaded and left as loaded, or typed and saved, hold nothing to lose.
  for (const bool typed : {false, true}) {
    // A form loaded and left untouched, and one whose typed count was saved, both close at once.
    // Roll 01's saved count is the only row afterwards.
    QPointer<QDialog> form = loadedCounts();
    if (typed) {
      at<QLineEdit>(form, "E1")->setText(QStringLiteral("2"));
      click(form, "SpeedButton1");
    }
    messages.clear();
    EXPECT_TRUE(form->close()) << typed;
    EXPECT_TRUE(messages.texts().isEmpty()) << typed;
  }
  EXPECT_EQ(occurrenceRows().size(), 1);
}

// The header is disabled over the rows; a load reached anyway, or the report
// opened over the rows, asks first, and "Não" puts the header back on the
// rows shown.
TEST_F(OccurrencesTest, AnotherSelectionOverTypedBoxesAsksFirst) {
  const QString question = QStringLiteral("Deseja sair sem gravar as alterações?");
  // A stored count of 4 for roll 01 in bimester 02, the rows the second load should show.
  exec(QStringLiteral("INSERT INTO UXADALOC (UNIDADE, ANO, BIM, SERIE, TURMA, CHAMADA, CODMAT, QTD, CODOCOR1) "
                      "VALUES ('01', '2009', '02', '5S', 'A', '01', '001', 4, '004')"));
  Tentra_ocor* counts = loadedCounts();
  at<QLineEdit>(counts, "E1")->setText(QStringLiteral("7"));
  // The bimester box is changed with setText even though the header is disabled, and load() is
  // called directly, as a load reached anyway.
  setText(counts, "CBBIM", "02");
  messages.answers = {uxa::MsgAnswer::No};
  counts->load();
  EXPECT_EQ(messages.texts(), QStringList{question});
  // "Não" puts the box back on 01, the bimester of the rows shown.
  EXPECT_EQ(at<QComboBox>(counts, "CBBIM")->currentText(), "01");
  EXPECT_EQ(at<QLineEdit>(counts, "E1")->text(), "7");
  messages.clear();
  setText(counts, "CBBIM", "02");
  counts->load();  // "Sim": the other bimester's rows
  EXPECT_EQ(messages.texts(), QStringList{question});
  EXPECT_EQ(at<QLineEdit>(counts, "E1")->text(), "4");

  TENTRA_OCOR_ujo* codes = loadedCodes();
  at<QLineEdit>(codes, "O1")->setText(QStringLiteral("4"));
  // Typing another date and loading again asks first. "Não" restores 10/03/2009 and keeps the
  // typed code.
  at<QLineEdit>(codes, "mkdat")->setText(QStringLiteral("11/03/2009"));
  messages.clear();
  messages.answers = {uxa::MsgAnswer::No};
  codes->load();
  EXPECT_EQ(messages.texts(), QStringList{question});
  EXPECT_EQ(at<QLineEdit>(codes, "mkdat")->text(), "10/03/2009");
  EXPECT_EQ(at<QLineEdit>(codes, "O1")->text(), "4");

  setText(codes, "CBTUR", "B");
  messages.clear();
  messages.answers = {uxa::MsgAnswer::No};
  // firstStep() with turma B over the typed rows asks too. "Não" puts turma A back and keeps the
  // panel.
  codes->firstStep();
  EXPECT_EQ(messages.texts(), QStringList{question});
  EXPECT_EQ(at<QComboBox>(codes, "CBTUR")->currentText(), "A");
  EXPECT_FALSE(at(codes, "POC")->isHidden());

  // The report over the rows: "Não" opens nothing and keeps the rows.
  registerOccurrenceForms();
  // Button4 is pressed with the forms registered, as in the export test where it opens rel_ocor.
  // "Não" opens nothing and keeps the typed code, and the table still holds only the stored
  // bimester-02 row.
  messages.clear();
  messages.answers = {uxa::MsgAnswer::No};
  click(codes, "Button4");
  EXPECT_EQ(messages.texts(), QStringList{question});
  EXPECT_TRUE(runner.shown.isEmpty());
  EXPECT_EQ(at<QLineEdit>(codes, "O1")->text(), "4");
  EXPECT_EQ(occurrenceRows().size(), 1);
}

// A control character, or one Windows-1252 lacks, is refused naming the box
// and the character before anything is written, instead of the database's
// failure that no retry can mend; the rows stay as typed.
TEST_F(OccurrencesTest, TextTheDatabaseCannotStoreIsRefusedWhereItIsTyped) {
  struct Case {
    QString typed;
    QString message;
  };
  // Every case is typed into roll 01's box E1, and the message names the box by that object name.
  const QString box = QStringLiteral("E1");
  // The cases put control characters at the start, middle and end, and use characters outside
  // Windows-1252, the last of them outside the Basic Multilingual Plane and named whole in the
  // message.
  const Case cases[] = {
      {QString(QChar(0x01)), "Caractere de controle 0x01 não pode ser gravado em \"E1\"."},
      {QStringLiteral("4") + QChar(0x0B), "Caractere de controle 0x0B não pode ser gravado em \"E1\"."},
      {QChar(0x1F) + QStringLiteral("4"), "Caractere de controle 0x1F não pode ser gravado em \"E1\"."},
      {QStringLiteral("→"), "Caractere \"→\" não pode ser gravado em \"E1\"."},
      {QStringLiteral("1✓"), "Caractere \"✓\" não pode ser gravado em \"E1\"."},
      {QStringLiteral("😀"), "Caractere \"😀\" não pode ser gravado em \"E1\"."},
  };
  // The same cases run first on the count screen, then on the codes screen.
  for (const bool dated : {false, true}) {
    QDialog* form = dated ? static_cast<QDialog*>(loadedCodes()) : loadedCounts();
    for (const Case& c : cases) {
      at<QLineEdit>(form, box)->setText(c.typed);
      messages.clear();
      click(form, "SpeedButton1");
      EXPECT_EQ(messages.texts(), QStringList{c.message}) << dated;
      EXPECT_FALSE(at(form, "POC")->isHidden()) << dated;
      EXPECT_EQ(at<QLineEdit>(form, box)->text(), c.typed) << dated;
    }
  }
  EXPECT_TRUE(occurrenceRows().isEmpty());

  // The store refuses such a code by itself, naming the roll.
  DatedSheet sheet;
  // Called without the screen, saveDated refuses a ✓ in roll 04's second code, names seat index 3
  // as "nº 04", and does not write even roll 01's valid 004.
  ASSERT_TRUE(loadDatedSheet(scope(), {scope().classKey("5S", "A"), "001", "10/03/2009"}, &sheet));
  std::array<std::array<QString, 3>, kOccurrenceSeats> boxes;
  boxes[0] = {"4", "", ""};
  boxes[3] = {"", QStringLiteral("✓"), ""};
  const OccurrenceSave saved = saveDated(scope(), sheet, boxes);
  EXPECT_FALSE(saved.ok);
  EXPECT_EQ(saved.seat, 3);
  EXPECT_EQ(saved.message, "Caractere \"✓\" não pode ser gravado em \"nº 04\".");
  EXPECT_TRUE(occurrenceRows().isEmpty());
}

// Text typed in a drop-down box that is none of its items loads nothing and
// names the box; an item typed in other capitals is that item.
TEST_F(OccurrencesTest, DropDownBoxesAcceptOnlyTheirItems) {
  registerOccurrenceForms();
  struct Case {
    const char* what;
    std::function<QDialog*()> form;
    const char* box;
    const char* typed;
    const char* button;
    const char* shownAfter;  // hidden while nothing was loaded
    QString message;
  };
  // Each maker returns a form at the point where its box is checked. Counts and codes come after
  // choosing, and the codes subject at the second step. The report comes as opened, and recovery
  // with série 5S, bimester 1 and Geral, so the turma is the only box in doubt.
  const auto counts = [this] { return chosenCounts(); };
  const auto codes = [this] { return chosenCodes(); };
  const auto codesSecondStep = [this] { return datedCodes(); };
  const auto report = [this] { return open<Trel_ocor>(); };
  const auto recovery = [this] {
    auto* f = open<TFRM_RECUPERACAO1_UNIT>();
    setText(f, "ComboBox1", "5S");
    setText(f, "BIMBOX", "1");
    at<uxa::core::RadioGroup>(f, "RG1")->setValue(QStringLiteral("Geral"));
    return f;
  };
  // Each message names the box by its label, not its object name; CBSER is SÉRIE on counts and
  // Série on the report. "5s" is the one case accepted, as 5S.
  const Case cases[] = {
      {"série", counts, "CBSER", "9X", "Button1", "POC", "Valor \"9X\" inválido em \"SÉRIE\"."},
      {"type", counts, "cboco", "999-NADA", "Button1", "POC", "Valor \"999-NADA\" inválido em \"OCORRÊNCIA\"."},
      {"bimester", counts, "CBBIM", "5", "Button1", "POC", "Valor \"5\" inválido em \"BIMESTRE\"."},
      {"subject", counts, "cbmat", "003", "Button1", "POC", "Valor \"003\" inválido em \"MATÉRIA\"."},
      {"turma, codes", codes, "CBTUR", "Z", "Btok1", "POC", "Valor \"Z\" inválido em \"TURMA\"."},
      {"subject, codes", codesSecondStep, "cbmat", "999 - NADA", "btok", "POC",
       "Valor \"999 - NADA\" inválido em \"MATÉRIA\"."},
      {"série, report", report, "CBSER", "ZZ", "CHECA", "PRINTA", "Valor \"ZZ\" inválido em \"Série\"."},
      {"turma, recovery", recovery, "ComboBox2", "Z", "CHECA", "PRINTA1", "Valor \"Z\" inválido em \"Turma\"."},
      {"capitals", counts, "CBSER", "5s", "Button1", "POC", QString()},
  };
  for (const Case& c : cases) {
    QDialog* form = c.form();
    setText(form, c.box, QString::fromUtf8(c.typed));
    messages.clear();
    click(form, c.button);
    // An accepted text shows the widget named in shownAfter and leaves the box on its item, so
    // "5s" reads 5S.
    if (c.message.isEmpty()) {
      EXPECT_TRUE(messages.texts().isEmpty()) << c.what << ": " << messages.texts().join(' ').toStdString();
      EXPECT_FALSE(at(form, c.shownAfter)->isHidden()) << c.what;
      EXPECT_EQ(at<QComboBox>(form, c.box)->currentText(), "5S") << c.what;
    } else {
      EXPECT_EQ(messages.texts(), QStringList{c.message}) << c.what;
      EXPECT_TRUE(at(form, c.shownAfter)->isHidden()) << c.what;
    }
  }
}

// A box emptied by hand chooses nothing: the recovery list without a turma
// lists the whole série.
TEST_F(OccurrencesTest, AnErasedTurmaListsTheWholeSerie) {
  auto* form = open<TFRM_RECUPERACAO1_UNIT>();
  setText(form, "ComboBox1", "5S");
  // Turma A is chosen so that refillSubjects can fill DISCP. The turma is erased only afterwards,
  // just before listing.
  at<QComboBox>(form, "ComboBox2")->setCurrentIndex(0);
  setText(form, "BIMBOX", "1");
  form->refillSubjects();
  at<QComboBox>(form, "DISCP")->setCurrentIndex(0);
  setText(form, "ComboBox2", "");
  click(form, "CHECA");
  EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(' ').toStdString();
  QStringList turmas;
  for (const RecoveryRow& r : form->list().rows) turmas << r.turma;
  // ANA and DORA of turma A and GIL of turma B, all below the mark in subject 001.
  EXPECT_EQ(turmas, (QStringList{"A", "A", "B"}));
}

// Whatever a row holds, the packet reads back as XML with the text kept:
// line ends and tabs as references, characters Windows-1252 lacks as
// references, other control characters (which XML 1.0 cannot hold) as
// blanks; no control character is written raw.
TEST_F(OccurrencesTest, DataPacketIsWellFormedWhateverTheRowsHold) {
  struct Case {
    const char* what;
    QString descri;
    QString read;
  };
  const QString c1 = QString(QChar(0x01)), vt = QString(QChar(0x0B)), us = QString(QChar(0x1F));
  // C0 control characters other than CR, LF and tab, DEL, the C1 character 0x85 and the
  // non-character U+FFFE each read back as one blank. CR, LF, tab and characters beyond
  // Windows-1252 read back as themselves, as do Windows-1252's own characters, the euro sign and
  // curly quotes among them.
  const Case cases[] = {
      {"0x01", "A" + c1 + "B", "A B"},
      {"0x0B", "A" + vt + "B", "A B"},
      {"0x1F", "A" + us + "B", "A B"},
      {"DEL and C1", QStringLiteral("A") + QChar(0x7F) + QChar(0x85) + QStringLiteral("B"), "A  B"},
      {"line ends and tab", "A\r\nB\tC", "A\r\nB\tC"},
      {"beyond Windows-1252", QStringLiteral("→ ✓ 😀"), QStringLiteral("→ ✓ 😀")},
      {"non-character", QStringLiteral("A") + QChar(0xFFFE), "A "},
      {"Windows-1252", QStringLiteral("ÇÃO € “x”"), QStringLiteral("ÇÃO € “x”")},
  };
  for (const Case& c : cases) {
    OcorrenRow r;
    r.ano = QStringLiteral("2009");
    r.descri = c.descri;
    const QByteArray bytes = occurrenceDataPacket({r});
    QString error;
    EXPECT_EQ(packetDescriptions(bytes, &error), QStringList{c.read}) << c.what;
    EXPECT_TRUE(error.isEmpty()) << c.what << ": " << error.toStdString();
    // No byte below 0x20 other than CR and LF, and no 0x7F, may appear, so even a tab has to be
    // written as a reference.
    EXPECT_EQ(rawControlAt(bytes), -1) << c.what;
  }
}

// A type whose description was stored with control characters (before they
// were refused where they are typed) still exports: the table and the file
// get blanks, and the file reads back as XML before the export says so.
TEST_F(OccurrencesTest, ExportOfStoredControlCharactersGivesAWellFormedFile) {
  // The description of type 004 is stored with 0x01, 0x0B and 0x1F between its words.
  exec(QStringLiteral("UPDATE UXADOCO SET OCODESOCO = ? WHERE UNIDADE = '01' AND OCONUMCOD = '004'"),
       {QStringLiteral("SEM") + QChar(0x01) + QStringLiteral("AVISO") + QChar(0x0B) + QStringLiteral("DE") +
        QChar(0x1F) + QStringLiteral("CASA")});
  insertDated("01", "A", "01", "001", QDate(2009, 3, 10), {"004", "", ""});
  const ExportResult result = exportOccurrences(scope());
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  EXPECT_EQ(result.message, "arq. já está gerado");
  // Each of the three becomes a blank in both the table and the file. Type 004 is not bound to a
  // subject, so no subject name follows it.
  const QString descri = QStringLiteral("Dia 10/03/2009: SEM AVISO DE CASA");
  EXPECT_EQ(rowsOf(QStringLiteral("SELECT DESCRI FROM OCORREN")), QStringList{descri});

  QFile file(scope().filePath(QStringLiteral("ocorren.xml")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  QString error;
  EXPECT_EQ(packetDescriptions(bytes, &error), QStringList{descri});
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  EXPECT_EQ(rawControlAt(bytes), -1);
}

// ---------------------------------------------------------------------------
// Occurrence report

TEST_F(OccurrencesTest, OccurrenceReportPrintsEachPupilsCountsUnderItsHeader) {
  const QString ins = QStringLiteral(
      "INSERT INTO UXADALOC (UNIDADE, ANO, BIM, SERIE, TURMA, CHAMADA, CODMAT, QTD, CODOCOR1) "
      "VALUES (?, '2009', ?, '5S', 'A', ?, ?, ?, ?)");
  // Each row gives unit, bimester, roll, subject, quantity and code. ANA has 2 ATRASO and 1 SEM
  // TAREFA in 001, bimester 01; DORA has 3 ATRASO in 002, bimester 02.
  exec(ins, {"01", "01", "01", "001", 2, "004"});
  exec(ins, {"01", "01", "01", "001", 1, "007"});
  exec(ins, {"01", "02", "04", "002", 3, "004"});
  exec(ins, {"01", "01", "03", "001", 5, "004"});  // CAIO, marked transferred
  exec(ins, {"01", "01", "02", "001", 5, ""});     // no code
  exec(ins, {"02", "01", "01", "001", 9, "004"});  // another unit
  QList<OccurrenceReportRow> rows;
  // By turma only ANA's and DORA's rows come back: CAIO's is left out as transferred, roll 02's
  // has no code, and the unit 02 row belongs to another unit. SEM TAREFA carries the subject name.
  ASSERT_TRUE(readOccurrenceReport(scope(), {OccurrenceChoice::Turma, "2009", "5S", "A", ""}, &rows));
  QStringList got;
  for (const OccurrenceReportRow& r : rows) got << r.rgm + '|' + r.bim + '|' + r.subjectName + '|' + r.occurrence + '|' + r.qtd;
  EXPECT_EQ(got, (QStringList{"00001|01|PORTUGUES|ATRASO|2", "00001|01|PORTUGUES|SEM TAREFA PORTUGUES|1",
                              "00004|02|MATEMATICA|ATRASO|3"}));
  // By RGM 00004 only DORA's row comes back; by série with no série given, nothing does.
  ASSERT_TRUE(readOccurrenceReport(scope(), {OccurrenceChoice::Rgm, "", "", "", "00004"}, &rows));
  EXPECT_EQ(rows.size(), 1);
  ASSERT_TRUE(readOccurrenceReport(scope(), {OccurrenceChoice::Serie, "2009", "", "", ""}, &rows));
  EXPECT_TRUE(rows.isEmpty());

  ASSERT_TRUE(readOccurrenceReport(scope(), {OccurrenceChoice::Serie, "2009", "5S", "", ""}, &rows));
  // With the whole of 5S, the rendered page names each pupil once, ANA and DORA, while there are
  // three occurrence lines.
  const uxa::report::Document pages = occurrenceReportDocument(rows, QDate(2009, 5, 2)).render();
  ASSERT_EQ(pages.pageCount(), 1);
  EXPECT_EQ(pages.texts(QStringLiteral("QRDBNome")), (QStringList{"ANA", "DORA"}));
  EXPECT_EQ(pages.texts(QStringLiteral("QRDSOCOR1")),
            (QStringList{"ATRASO", "SEM TAREFA PORTUGUES", "ATRASO"}));
  // The heading is "5ª SERIE - EF", not the UXADCLA description "5ª SÉRIE". occurrenceSerieName
  // keeps a trailing blank for 2C and gives nothing for 9S.
  EXPECT_EQ(pages.pages[0].text(QStringLiteral("QRSER")), "5ª SERIE - EF");
  EXPECT_EQ(occurrenceSerieName(QStringLiteral("2C")), "2ª SERIE - EM ");
  EXPECT_EQ(occurrenceSerieName(QStringLiteral("9S")), "");
}

TEST_F(OccurrencesTest, OccurrenceReportFormChoosesChecksAndPreviews) {
  exec(QStringLiteral("INSERT INTO UXADALOC (UNIDADE, ANO, BIM, SERIE, TURMA, CHAMADA, CODMAT, QTD, CODOCOR1) "
                      "VALUES ('01', '2009', '01', '5S', 'A', '04', '001', 2, '004')"));
  // The form opens on year 2009 with R3 checked. Clicking R1 empties the série box, and the RGM
  // typed into ERGM selects DORA's one row.
  auto* form = open<Trel_ocor>();
  EXPECT_EQ(at<QComboBox>(form, "CBANO")->currentText(), "2009");
  EXPECT_TRUE(at<QRadioButton>(form, "R3")->isChecked());
  setText(form, "CBSER", "5S");
  at<QRadioButton>(form, "R1")->click();
  EXPECT_EQ(at<QComboBox>(form, "CBSER")->currentText(), "");
  at<QLineEdit>(form, "ERGM")->setText(QStringLiteral("00004"));
  // PRINTA shows only once CHECA has found rows, and hides again after printing.
  EXPECT_TRUE(at(form, "PRINTA")->isHidden());
  click(form, "CHECA");
  EXPECT_EQ(form->rows().size(), 1);
  ASSERT_FALSE(at(form, "PRINTA")->isHidden());
  form->setPrintDate(QDate(2009, 5, 2));
  click(form, "PRINTA");
  ASSERT_EQ(runner.previews.size(), 1u);
  EXPECT_EQ(runner.previews[0].texts(QStringLiteral("QRDBNome")), QStringList{"DORA"});
  EXPECT_TRUE(at(form, "PRINTA")->isHidden());
}

TEST_F(OccurrencesTest, MenuEntriesOpenTheirFormsWithTheirRights) {
  // Each menu entry must open its form under its own right. With modeloEscola set to 3, the same
  // entry sec11 opens ENTRA_OCOR_ujo instead of entra_ocor.
  registerOccurrenceForms();
  expectEntryOpensWithItsRight(QStringLiteral("sec11"), QStringLiteral("entra_ocor"),
                               QStringLiteral("Ocorrências do aluno"));
  expectEntryOpensWithItsRight(QStringLiteral("doc18"), QStringLiteral("FRM_RECUPERACAO1_UNIT"),
                               QStringLiteral("RELAÇÃO DE ALUNOS EM RECUPERAÇÃO POR DISCIPLINA"));
  expectEntryOpensWithItsRight(QStringLiteral("doc19"), QStringLiteral("rel_ocor"),
                               QStringLiteral("BOLETIM DE OCORRÊNCIAS"));
  uxa::core::context().modeloEscola = 3;
  expectEntryOpensWithItsRight(QStringLiteral("sec11"), QStringLiteral("ENTRA_OCOR_ujo"),
                               QStringLiteral("Ocorrências do aluno"));
}

}  // namespace
