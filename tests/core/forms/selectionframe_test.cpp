// The report forms' selection frame: the three choices, the preview and
// print buttons that each need a search, the observation files and the
// students a search selects.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/forms/selectionframe.h"
#include "core/numbers.h"
#include "platform/report/preview.h"
#include "tests/core/forms/formfixture.h"
#include "tests/support/fixtures.h"
#include "tests/support/testfiles.h"

using namespace uxa::core;
using uxa::core::print::Choice;
using uxa::test::child;

namespace {

// A report form whose document lists the selected students and the observation.
class StudentListFrame : public SelectionFrame {
 public:
  using SelectionFrame::SelectionFrame;
  // Holds the selection the last buildDocument call received; the print test reads its class.
  print::Selection built;

 protected:
  print::Printable buildDocument(const print::Selection& selection, const QString& observation,
                                 const QDate& printDate) override {
    built = selection;
    uxa::textprint::TextDocument doc;
    doc.print(1, 1, formatDate(printDate));
    int line = 2;
    for (const uxa::roster::RosterPupil& s : students())
      doc.print(line++, 1, s.rgm + " " + s.serie + s.turma + s.chamada + " " + s.nome);
    doc.print(line, 1, observation);
    // "lista" becomes the start of the PDF name the preview proposes.
    return print::Printable::text(doc).setDocumentName("lista");
  }
};

class SelectionFrameTest : public uxa::test::FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    // Classes of unit 01 get the sequence numbers N1 0, 1S 1, 2S 2 and 1C 3. The série box offers
    // them in that order and never offers unit 02's 9S.
    for (const auto& [unit, serie, grade, seq] :
         std::initializer_list<std::tuple<const char*, const char*, const char*, int>>{
             {"01", "2S", "1", 2}, {"01", "1S", "1", 1}, {"01", "N1", "0", 0}, {"01", "1C", "2", 3},
             {"02", "9S", "1", 1}})
      exec("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLACODGRA, CLANUMSEQ) VALUES (?, ?, ?, ?)",
           {unit, serie, grade, seq});
    // unit, rgm, name, year, série, class, roll, enrolment type
    for (const auto& [unit, rgm, name, year, serie, turma, roll, type] :
         std::initializer_list<std::tuple<const char*, const char*, const char*, const char*, const char*,
                                          const char*, const char*, QVariant>>{
             {"01", "00012", "ANA", "2026", "1S", "A", "02", QVariant()},
             {"01", "00013", "BRUNO", "2026", "1S", "A", "01", "N"},
             {"01", "00014", "CAIO", "2026", "1S", "B", "01", "T"},
             {"01", "00015", "DORA", "2026", "2S", "A", "01", QVariant()},
             {"01", "00016", "EVA", "2025", "1S", "A", "03", QVariant()},
             {"02", "00012", "OUTRA UNIDADE", "2026", "1S", "A", "05", QVariant()}}) {
      // Every pupil gets one enrolment. EVA's is in 2025, and one pupil of unit 02 shares the
      // number 00012, so neither shows in a 2026 search of unit 01.
      exec("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU) VALUES (?, ?, ?)", {unit, rgm, name});
      exec("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPMAT) "
           "VALUES (?, ?, ?, ?, ?, ?, ?)",
           {unit, rgm, year, serie, turma, roll, type});
    }
    // The student of another unit who shares the number is enrolled in unit 01's class too.
    exec("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA) "
         "VALUES ('02', '00013', '2026', '1S', 'A', '09')");
  }
  // The file asker is set through a static, so it is reset here. The lambdas the tests install
  // capture their locals by reference.
  void TearDown() override {
    SelectionFrame::setFileAsker({});
    FormTest::TearDown();
  }

  // Searches run in unit 01 and year 2026, the data SetUp provides.
  Scope scope() const { return uxa::test::workScope(tdb, QStringLiteral("01"), QStringLiteral("2026")); }
  StudentListFrame* frame(const FrameConfig& config = FrameConfig()) {
    auto* f = new StudentListFrame(scope(), config);
    forms << QPointer<QWidget>(f);
    // A fixed print date makes the first document line "04/05/2026".
    f->setPrintDate(QDate(2026, 5, 4));
    return f;
  }
  // Lists each student as "rgm/roll", in the order the search gave.
  static QStringList rgms(const QList<uxa::roster::RosterPupil>& students) {
    QStringList out;
    for (const auto& s : students) out << s.rgm + "/" + s.chamada;
    return out;
  }
};

}  // namespace

// R1 keeps the série and clears the class, R2 keeps both, and R3 clears both. Every choice empties
// the number box and only R3 enables it, while the bimester box stays enabled throughout.
TEST_F(SelectionFrameTest, EachChoiceClearsEnablesAndDisablesItsBoxes) {
  struct Case {
    const char* radio;
    bool serieKept, turmaKept;
    bool serieOn, turmaOn, rgmOn;
  };
  const Case cases[] = {
      {"R1", true, false, true, false, false},
      {"R2", true, true, true, true, false},
      {"R3", false, false, false, false, true},
  };
  StudentListFrame* f = frame();
  auto* serbox = child<QComboBox>(f, "serbox");
  auto* turbox = child<QComboBox>(f, "TURBOX");
  auto* edit1 = child<QLineEdit>(f, "Edit1");
  for (const Case& c : cases) {
    serbox->setCurrentText("2S");
    turbox->setCurrentText("C");
    edit1->setText("123");
    child<QRadioButton>(f, c.radio)->click();
    EXPECT_EQ(serbox->currentText(), c.serieKept ? "2S" : "") << c.radio;
    EXPECT_EQ(turbox->currentText(), c.turmaKept ? "C" : "") << c.radio;
    EXPECT_EQ(edit1->text(), "") << c.radio;
    EXPECT_EQ(serbox->isEnabled(), c.serieOn) << c.radio;
    EXPECT_EQ(turbox->isEnabled(), c.turmaOn) << c.radio;
    EXPECT_EQ(edit1->isEnabled(), c.rgmOn) << c.radio;
    EXPECT_TRUE(child<QComboBox>(f, "BIMBOX")->isEnabled()) << c.radio;
  }
}

// Without a fixed list, the box shows unit 01's séries in sequence order. PrimaryAndSecondary
// leaves out N1, and a fixed list replaces the table's.
TEST_F(SelectionFrameTest, SerieBoxOffersTheUnitsSeriesInItsOrderOrTheFormsOwnList) {
  struct Case {
    const char* name;
    print::SerieList list;
    QStringList fixed;
    QStringList offered;
  };
  const Case cases[] = {
      {"every série", print::SerieList::All, {}, {"N1", "1S", "2S", "1C"}},
      {"no infant school", print::SerieList::PrimaryAndSecondary, {}, {"1S", "2S", "1C"}},
      {"the form's list", print::SerieList::All, {"5S", "6S"}, {"5S", "6S"}},
  };
  for (const Case& c : cases) {
    FrameConfig config;
    config.serieList = c.list;
    config.fixedSeries = c.fixed;
    auto* box = child<QComboBox>(frame(config), "serbox");
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    EXPECT_EQ(items, c.offered) << c.name;
  }
}

// Found students are ordered by class then roll: BRUNO A01, ANA A02, CAIO B01. Excluded enrolment
// types drop their pupils, while ANA's null type stays in.
TEST_F(SelectionFrameTest, ASearchSelectsTheStudentsOfTheUnitAndYear) {
  struct Case {
    const char* name;
    Choice choice;
    const char* serie;
    const char* turma;
    const char* rgm;
    QStringList excluded;
    print::RgmReading reading;
    QStringList found;
  };
  const auto typed = print::RgmReading::AsTyped;
  const auto number = print::RgmReading::AsNumber;
  const Case cases[] = {
      {"série", Choice::Serie, "1S", "", "", {}, typed, {"00013/01", "00012/02", "00014/01"}},
      {"série without transfers", Choice::Serie, "1S", "", "", {"T"}, typed, {"00013/01", "00012/02"}},
      {"class", Choice::Turma, "1S", "A", "", {}, typed, {"00013/01", "00012/02"}},
      {"class, leaving out two types", Choice::Turma, "1S", "A", "", {"T", "N"}, typed, {"00012/02"}},
      {"student read as a number", Choice::Rgm, "", "", "12", {}, number, {"00012/02"}},
      {"student as typed", Choice::Rgm, "", "", "12", {}, typed, {}},
      {"no number", Choice::Rgm, "", "", "X", {}, number, {}},
      {"nothing chosen", Choice::None, "1S", "A", "", {}, typed, {}},
  };
  for (const Case& c : cases) {
    uxa::roster::RosterQuery query;
    query.selection.choice = c.choice;
    query.selection.serie = c.serie;
    query.selection.turma = c.turma;
    // Read as a number, "12" becomes "00012" and finds ANA. Taken as typed, "12" is compared
    // unchanged and finds nobody.
    query.selection.rgm = print::selectionRgm(c.rgm, c.reading);
    query.excludedTypes = c.excluded;
    QList<uxa::roster::RosterPupil> students;
    QString error;
    ASSERT_TRUE(uxa::roster::readRoster(scope(), query, &students, &error)) << error.toStdString();
    EXPECT_EQ(rgms(students), c.found) << c.name;
  }
  // Spaces are dropped and the value is padded to five digits. Text that is no number reads as
  // 00000, which no pupil has.
  EXPECT_EQ(print::selectionRgm(" 7 ", print::RgmReading::AsNumber), "00007");
  EXPECT_EQ(print::selectionRgm("abc", print::RgmReading::AsNumber), "00000");
}

// Both buttons stay hidden until CHECA finds students and hide again after either is used, so a
// second search is needed before printing.
TEST_F(SelectionFrameTest, PreviewAndPrintEachNeedTheirOwnSearch) {
  FrameConfig config;
  config.defaultChoice = Choice::Turma;
  StudentListFrame* f = frame(config);
  auto* printa = child<QPushButton>(f, "PRINTA");
  auto* verpri = child<QPushButton>(f, "verpri");
  EXPECT_TRUE(child<QRadioButton>(f, "R2")->isChecked());
  EXPECT_TRUE(printa->isHidden());
  EXPECT_TRUE(verpri->isHidden());

  child<QComboBox>(f, "serbox")->setCurrentText("1S");
  child<QComboBox>(f, "TURBOX")->setCurrentText("A");
  child<QPlainTextEdit>(f, "MOBS")->setPlainText("REUNIÃO DIA 10");
  child<QPushButton>(f, "CHECA")->click();
  EXPECT_EQ(rgms(f->students()), (QStringList{"00013/01", "00012/02"}));
  EXPECT_FALSE(printa->isHidden());
  EXPECT_FALSE(verpri->isHidden());

  printa->click();
  EXPECT_TRUE(printa->isHidden());
  EXPECT_TRUE(verpri->isHidden());
  ASSERT_EQ(runner.previews.size(), 1u);
  EXPECT_EQ(uxa::test::previewLine(runner.previews[0].pages[0], 1), "04/05/2026");
  EXPECT_EQ(uxa::test::previewLine(runner.previews[0].pages[0], 2), "00013 1SA01 BRUNO");
  EXPECT_EQ(uxa::test::previewLine(runner.previews[0].pages[0], 4), QString::fromUtf8("REUNIÃO DIA 10"));

  child<QPushButton>(f, "CHECA")->click();
  verpri->click();
  EXPECT_TRUE(printa->isHidden());
  EXPECT_TRUE(verpri->isHidden());
  ASSERT_EQ(printed.size(), 1u);
  // The printed page puts ANA, roll 02, on row 3, after BRUNO on row 2.
  EXPECT_EQ(printed[0].page(0).textAt(3, 1), "00012 1SA02 ANA");
  EXPECT_EQ(f->built.turma, "A");
}

// Searching number 15 finds DORA of 2S A. Only with rgmCopiesClass set do her série and class come
// back into the boxes.
TEST_F(SelectionFrameTest, AStudentSearchCopiesTheClassBackOnlyWhereTheFormSaysSo) {
  for (const bool copies : {false, true}) {
    FrameConfig config;
    config.rgmReading = print::RgmReading::AsNumber;
    config.rgmCopiesClass = copies;
    StudentListFrame* f = frame(config);
    child<QRadioButton>(f, "R3")->click();
    child<QLineEdit>(f, "Edit1")->setText("15");
    ASSERT_TRUE(f->search());
    EXPECT_EQ(rgms(f->students()), QStringList{"00015/01"});
    EXPECT_EQ(child<QComboBox>(f, "serbox")->currentText(), copies ? "2S" : "");
    EXPECT_EQ(child<QComboBox>(f, "TURBOX")->currentText(), copies ? "A" : "");
  }
}

// Extra columns are read along with each pupil and ByName sorts by name, so ANA comes first and
// BRUNO's enrolment type reads "N".
TEST_F(SelectionFrameTest, ASearchAsksTheColumnsAndOrderTheFormsDocumentNeeds) {
  FrameConfig config;
  config.defaultChoice = Choice::Turma;
  config.extraColumns = {"H.HISTIPMAT"};
  config.order = uxa::roster::RosterOrder::ByName;
  StudentListFrame* f = frame(config);
  child<QComboBox>(f, "serbox")->setCurrentText("1S");
  child<QComboBox>(f, "TURBOX")->setCurrentText("A");
  ASSERT_TRUE(f->search());
  ASSERT_EQ(rgms(f->students()), (QStringList{"00012/02", "00013/01"}));  // ANA before BRUNO
  EXPECT_EQ(f->students()[1].text("H.HISTIPMAT"), "N");

  // A column that is no plain name of the pupil or enrolment: nothing is read,
  // the buttons stay hidden and the reason is shown.
  config.extraColumns = {"H.HISTIPMAT; DROP TABLE UXADALU"};
  StudentListFrame* refused = frame(config);
  child<QComboBox>(refused, "serbox")->setCurrentText("1S");
  child<QComboBox>(refused, "TURBOX")->setCurrentText("A");
  messages.clear();
  EXPECT_FALSE(refused->search());
  EXPECT_TRUE(refused->students().isEmpty());
  EXPECT_TRUE(child<QPushButton>(refused, "PRINTA")->isHidden());
  EXPECT_EQ(messages.texts(), QStringList{uxa::roster::refusedColumnMessage("H.HISTIPMAT; DROP TABLE UXADALU")});
}

// Gravar adds ".BOL" to the asked name and writes Ã as one byte, with every line, the last
// included, ending in CR LF. Abrir turns those endings back into plain newlines.
TEST_F(SelectionFrameTest, ObservationIsSavedAndLoadedAsAWindowsTextFile) {
  StudentListFrame* f = frame();
  auto* mobs = child<QPlainTextEdit>(f, "MOBS");
  const QString base = QDir(tdb.dir()).filePath("aviso");
  // The asker receives the test database's folder as its starting folder and returns the base name
  // without a suffix.
  SelectionFrame::setFileAsker([&](bool, const QString& folder) {
    EXPECT_EQ(folder, tdb.dir());
    return base;
  });
  mobs->setPlainText(QString::fromUtf8("PAIS: REUNIÃO\nDIA 10"));
  child<QPushButton>(f, "fbtn_gravar")->click();
  QFile file(base + ".BOL");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("PAIS: REUNI\xC3O\r\nDIA 10\r\n"));

  // Novo clears the memo before it is reloaded from the file.
  child<QPushButton>(f, "FlatButton1")->click();  // "Novo"
  EXPECT_EQ(mobs->toPlainText(), "");
  SelectionFrame::setFileAsker([&](bool, const QString&) { return base + ".BOL"; });
  child<QPushButton>(f, "fbtn_abrir")->click();
  EXPECT_EQ(mobs->toPlainText(), QString::fromUtf8("PAIS: REUNIÃO\nDIA 10"));

  // A cancelled dialog reads and writes nothing.
  SelectionFrame::setFileAsker([](bool, const QString&) { return QString(); });
  child<QPushButton>(f, "fbtn_abrir")->click();
  EXPECT_EQ(mobs->toPlainText(), QString::fromUtf8("PAIS: REUNIÃO\nDIA 10"));
  // A missing file returns false with one error message, the only message this test raises.
  EXPECT_FALSE(f->loadObservation(base + ".XYZ"));
  EXPECT_EQ(messages.entries.size(), 1);
}

// "Gravar" adds ".BOL" before it looks for a file of that name: a name typed
// without it asks before an observation file is replaced, as the full name
// does, and "Não" keeps the file.
TEST_F(SelectionFrameTest, AnObservationFileIsReplacedOnlyWhenTheSecretarySaysSo) {
  StudentListFrame* f = frame();
  child<QPlainTextEdit>(f, "MOBS")->setPlainText("NOVO");
  const QString base = QDir(tdb.dir()).filePath("aviso");
  const struct {
    const char* name;
    const char* typed;
    uxa::MsgAnswer answer;
    const char* kept;  // what aviso.BOL holds afterwards
  } cases[] = {
      {"no suffix, Não", "aviso", uxa::MsgAnswer::No, "ANTIGO\r\n"},
      {"the suffix, Não", "aviso.BOL", uxa::MsgAnswer::No, "ANTIGO\r\n"},
      {"no suffix, Sim", "aviso", uxa::MsgAnswer::Yes, "NOVO\r\n"},
  };
  for (const auto& c : cases) {
    // Each case starts from the same old file content.
    ASSERT_TRUE(uxa::test::writeBytes(base + ".BOL", "ANTIGO\r\n"));
    // The asker returns the name as typed. With or without the suffix, the question names
    // aviso.BOL, and only Sim lets NOVO replace ANTIGO.
    SelectionFrame::setFileAsker([&](bool, const QString&) { return QDir(tdb.dir()).filePath(c.typed); });
    messages.clear();
    messages.answers = {c.answer};
    child<QPushButton>(f, "fbtn_gravar")->click();
    EXPECT_EQ(messages.texts(), QStringList{"aviso.BOL já existe. Deseja substituí-la?"}) << c.name;
    EXPECT_EQ(uxa::test::readBytes(base + ".BOL"), QByteArray(c.kept)) << c.name;
  }
}

// A number longer than the five digits of a student number is refused
// naming the box, before the database could answer with its own error.
TEST_F(SelectionFrameTest, AStudentNumberOfSixDigitsIsRefusedBeforeAnyStatement) {
  // Six digits are refused in both readings, and so is a thirteen-digit number. "0000012" read as
  // a number has the value 12 and is accepted as 00012.
  const auto typed = print::RgmReading::AsTyped;
  const auto number = print::RgmReading::AsNumber;
  const struct {
    print::RgmReading reading;
    const char* rgm;
    QStringList found;  // empty: refused
  } cases[] = {
      {number, "123456", {}},
      {typed, "123456", {}},
      {typed, " abcdef ", {}},
      {number, "9999999999999", {}},
      {number, "0000012", {"00012/02"}},
      {typed, "00012", {"00012/02"}},
  };
  for (const auto& c : cases) {
    FrameConfig config;
    config.rgmReading = c.reading;
    StudentListFrame* f = frame(config);
    child<QRadioButton>(f, "R3")->click();
    child<QLineEdit>(f, "Edit1")->setText(c.rgm);
    messages.clear();
    // search() here succeeds only when it finds someone, and a refused number leaves the print
    // button hidden.
    EXPECT_EQ(f->search(), !c.found.isEmpty()) << c.rgm;
    EXPECT_EQ(rgms(f->students()), c.found) << c.rgm;
    EXPECT_EQ(child<QPushButton>(f, "PRINTA")->isHidden(), c.found.isEmpty()) << c.rgm;
    const QString refused =
        QString::fromUtf8("RGM \"%1\" inválido: o RGM tem até cinco dígitos.").arg(QString(c.rgm).trimmed());
    EXPECT_EQ(messages.texts(), c.found.isEmpty() ? QStringList{refused} : QStringList()) << c.rgm;
  }
}

// Typing in the série, class and bimester boxes never leaves a text that is
// not one of their items for the search to look for.
TEST_F(SelectionFrameTest, TheSelectionBoxesHoldOnlyTheirItems) {
  FrameConfig config;
  config.defaultChoice = Choice::Turma;
  StudentListFrame* f = frame(config);
  for (const char* name : {"serbox", "TURBOX", "BIMBOX"}) {
    auto* box = child<QComboBox>(f, name);
    // Whatever typing "9X " leaves in a box must be empty or exactly one of its items.
    uxa::test::typeText(box, "9X ");
    const QString shown = box->currentText();
    EXPECT_TRUE(shown.isEmpty() || box->findText(shown, Qt::MatchExactly) >= 0) << name << " " << shown.toStdString();
  }
  // With the boxes holding only items, the search raises no message.
  EXPECT_TRUE(f->search());
  EXPECT_TRUE(messages.entries.isEmpty()) << messages.last().toStdString();
}

TEST_F(SelectionFrameTest, ThePreviewProposesAPdfNameOfTheDocumentSerieAndClass) {
  QStringList proposed;
  // The runner's driver sees each dialog shown and keeps the proposed PDF name of each preview
  // dialog.
  runner.driver = [&](QDialog* d) {
    if (auto* p = qobject_cast<uxa::report::PreviewDialog*>(d)) proposed << p->pdfName();
  };
  FrameConfig config;
  config.rgmReading = print::RgmReading::AsNumber;
  config.rgmCopiesClass = true;
  StudentListFrame* f = frame(config);
  const struct {
    const char* radio;
    const char* serie;
    const char* turma;
    const char* rgm;
  } searches[] = {{"R2", "1S", "B", ""}, {"R1", "2S", "", ""}, {"R3", "", "", "15"}};
  // Each search is followed by a preview. A série search names document and série, a class search
  // adds the class, and the number search with rgmCopiesClass names the class copied back, 2S A
  // for DORA.
  for (const auto& s : searches) {
    child<QRadioButton>(f, s.radio)->click();
    // An empty text leaves that box as the chosen radio set it.
    if (*s.serie) child<QComboBox>(f, "serbox")->setCurrentText(s.serie);
    if (*s.turma) child<QComboBox>(f, "TURBOX")->setCurrentText(s.turma);
    if (*s.rgm) child<QLineEdit>(f, "Edit1")->setText(s.rgm);
    ASSERT_TRUE(f->search()) << s.radio;
    child<QPushButton>(f, "PRINTA")->click();
  }
  EXPECT_EQ(proposed, (QStringList{"lista-1S-B.pdf", "lista-2S.pdf", "lista-2S-A.pdf"}));
}

// "Sair" stays where it was when the preview and print buttons hide after a
// preview: the mouse that clicked "Visualizar" is not over another button.
TEST_F(SelectionFrameTest, TheButtonsStayInPlaceWhenThePreviewButtonsHide) {
  FrameConfig config;
  config.defaultChoice = Choice::Serie;
  StudentListFrame* f = frame(config);
  f->show();
  auto* sair = child<QPushButton>(f, "SpeedButton4");
  // Processing events first lets the layout settle before the button's place is read.
  auto place = [&] {
    QApplication::processEvents();
    return sair->geometry();
  };
  const QRect before = place();
  child<QComboBox>(f, "serbox")->setCurrentText("1S");
  ASSERT_TRUE(f->search());
  // Showing the buttons after the search and hiding them after the preview both leave Sair in the
  // same place.
  EXPECT_EQ(place(), before);
  child<QPushButton>(f, "PRINTA")->click();
  EXPECT_EQ(place(), before);
}

// A file of exactly kObservationFileLimit bytes loads, one byte more is refused, and a refused
// file leaves the memo as it was.
TEST_F(SelectionFrameTest, AnObservationFileOverOneMegabyteIsRefusedUnread) {
  StudentListFrame* f = frame();
  auto* mobs = child<QPlainTextEdit>(f, "MOBS");
  const struct {
    const char* file;
    qint64 size;
    bool loads;
  } cases[] = {{"limite.BOL", kObservationFileLimit, true},
               {"grande.BOL", kObservationFileLimit + 1, false},
               {"enorme.BOL", 300 * kObservationFileLimit, false}};
  for (const auto& c : cases) {
    const QString path = QDir(tdb.dir()).filePath(c.file);
    {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("AVISO\r\n");
      ASSERT_TRUE(file.resize(c.size));  // the rest is zeros, never written out
    }
    mobs->setPlainText("ANTES");
    messages.clear();
    EXPECT_EQ(f->loadObservation(path), c.loads) << c.file;
    if (c.loads) {
      // The file's CR LF comes back as a plain newline.
      EXPECT_TRUE(mobs->toPlainText().startsWith("AVISO\n")) << c.file;
      EXPECT_TRUE(messages.entries.isEmpty()) << c.file;
    } else {
      EXPECT_EQ(mobs->toPlainText(), "ANTES") << c.file;
      EXPECT_EQ(messages.texts(),
                QStringList{QString::fromUtf8("O arquivo \"%1\" é grande demais (mais de 1 MB).").arg(c.file)});
    }
    // The large files are removed at once rather than left in the test folder.
    QFile::remove(path);
  }
}

// A character the Windows file cannot hold is refused naming the memo and
// the character, before a file is even asked for.
TEST_F(SelectionFrameTest, AMemoWithACharacterTheFileCannotHoldIsNotSaved) {
  // The memo is checked before the asker is called. The Gravar click and the direct
  // saveObservation each show the refusal, the asker is never called, and no .BOL file appears.
  StudentListFrame* f = frame();
  int asked = 0;
  SelectionFrame::setFileAsker([&](bool, const QString&) {
    ++asked;
    return QDir(tdb.dir()).filePath("aviso");
  });
  child<QPlainTextEdit>(f, "MOBS")->setPlainText(QString::fromUtf8("REUNIÃO ✓\nDIA 10"));
  child<QPushButton>(f, "fbtn_gravar")->click();
  EXPECT_FALSE(f->saveObservation(QDir(tdb.dir()).filePath("aviso")));
  EXPECT_EQ(asked, 0);
  const QString refused = QString::fromUtf8("Caractere \"✓\" não pode ser gravado em \"OBSERVAÇÕES\".");
  EXPECT_EQ(messages.texts(), (QStringList{refused, refused}));
  EXPECT_EQ(QDir(tdb.dir()).entryList({"*.BOL"}, QDir::Files), QStringList());
}
