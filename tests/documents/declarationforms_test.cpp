// The report forms of the declarations and the certificate, opened through
// the opener's registry on a small school: the search reads the paper of
// the boxes, preview shows it, and the panel's details reach the page.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextDocument>
#include <optional>

#include "documents/declarationdocs.h"
#include "core/print/show.h"
#include "documents/declarationforms.h"
#include "tests/core/forms/formfixture.h"

using uxa::test::child;

namespace {

class DeclarationFormTest : public uxa::test::FormTest {
 protected:
  void SetUp() override {
    uxa::test::FormTest::SetUp();
    uxa::documents::registerDeclarationForms();
    uxa::core::context().year = QStringLiteral("2008");
    exec(QStringLiteral("INSERT INTO UXADUNI (UNINUMUNI, UNIDESUNI, UNIDESEND, UNIDESCID) VALUES "
                        "('01', 'ESCOLA MODELO', 'RUA A, 1', 'SÃO PAULO')"));
    const struct {
      const char *code, *name, *name9;
      int seq;
    } series[] = {{"5S", "5ª SÉRIE", "5º ANO", 12},
                  {"6S", "6ª SÉRIE", "6º ANO", 13},
                  {"8S", "8ª SÉRIE", "8º ANO", 15},
                  {"3C", "3ª SÉRIE EM", "3ª SÉRIE EM", 18}};
    for (const auto& s : series)
      exec(QStringLiteral("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER, CLADESSER2, CLANUMSEQ) "
                          "VALUES ('01', ?, ?, ?, ?)"),
           {QLatin1String(s.code), QString::fromUtf8(s.name), QString::fromUtf8(s.name9), s.seq});
    pupil("00012", "ANA LIMA", "5S", "01", QVariant());
    pupil("00013", "BRUNO SEM TIPO", "8S", "01", QVariant(QMetaType(QMetaType::QString)));
    pupil("00014", "CAIO TRANSFERIDO", "8S", "02", QStringLiteral("T"));
  }

  void pupil(const char* rgm, const char* name, const char* serie, const char* roll, const QVariant& type) {
    exec(QStringLiteral("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUNUMRG, ALUTIPMAT, ALUDATRG) "
                        "VALUES ('01', ?, ?, '11.111.111-1', ?, '2015-01-10')"),
         {QLatin1String(rgm), QLatin1String(name), type});
    exec(QStringLiteral("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, "
                        "HISTIPMAT) VALUES ('01', ?, '2008', ?, 'A', ?, ?)"),
         {QLatin1String(rgm), QLatin1String(serie), QLatin1String(roll), type});
  }

  // The pupil's transcript year of 2008 in `serie`, approved.
  void concludedYear(const char* rgm, const char* serie) {
    exec(QStringLiteral("INSERT INTO UXADOUT (OUTNUMUNI, OUTNUMMAT, OUTANOLET, OUTNUMSER, OUTNOMESC, OUTSITALU) "
                        "VALUES ('01', ?, '2008', ?, 'KOVELA', 'A')"),
         {QLatin1String(rgm), QLatin1String(serie)});
  }

  uxa::documents::PaperForm* openForm(const char* className) {
    QDialog* d = uxa::core::FormRegistry::instance().create(QLatin1String(className), nullptr);
    forms << QPointer<QWidget>(d);
    auto* form = qobject_cast<uxa::documents::PaperForm*>(d);
    EXPECT_TRUE(form) << className;
    form->setPrintDate(QDate(2008, 3, 5));
    return form;
  }

  // Chooses an option and searches, the boxes filled as given.
  bool search(uxa::documents::PaperForm* form, const char* option, const QString& serie, const QString& turma,
              const QString& rgm) {
    child<QRadioButton>(form, QLatin1String(option))->click();
    if (!serie.isEmpty()) child<QComboBox>(form, QStringLiteral("serbox"))->setCurrentText(serie);
    if (!turma.isEmpty()) child<QComboBox>(form, QStringLiteral("TURBOX"))->setCurrentText(turma);
    if (!rgm.isNull()) child<QLineEdit>(form, QStringLiteral("Edit1"))->setText(rgm);
    return form->search();
  }

  static QStringList texts(const uxa::report::Document& doc, const QString& name) {
    QStringList out;
    for (const uxa::report::Page& p : doc.pages) out << p.text(name);
    return out;
  }

  uxa::RecordingSink messages;
  uxa::ScopedMessageSink guard{&messages};
};

}  // namespace

// A school in another city dates its declarations there, never in a fixed
// city.
TEST_F(DeclarationFormTest, TheDateLineNamesTheUnitsOwnCity) {
  exec(QStringLiteral("UPDATE UXADUNI SET UNIDESCID = 'SÃO JOSÉ DOS CAMPOS' WHERE UNINUMUNI = '01'"));
  auto* form = openForm("TREL_DTRAN");
  ASSERT_TRUE(search(form, "R3", {}, {}, QStringLiteral("12"))) << messages.last().toStdString();
  const uxa::report::Document doc = form->document().render();
  ASSERT_EQ(doc.pageCount(), 1);
  EXPECT_EQ(doc.pages.front().text(QStringLiteral("QRData")),
            QStringLiteral("São José dos Campos, 5 de  março de 2008"));
}

// The student number typed "12" finds the pupil "00012"; the transfer names
// the next série for a year concluded, or the pupil's own with "Ano atual"
// or when his year retained him (by his transcript year's "R" or, with no
// situation stored, by his grades without the council's approval) or nobody
// decided it (no grades yet, "C" or "T" typed); the date line is the day the
// form prints.
TEST_F(DeclarationFormTest, TransferNamesTheNextSerieUnlessCurrentYear) {
  auto* form = openForm("TREL_DTRAN");
  ASSERT_TRUE(search(form, "R3", {}, {}, QStringLiteral("12"))) << messages.last().toStdString();
  uxa::report::Document doc = form->document().render();
  ASSERT_EQ(doc.pageCount(), 1);
  EXPECT_TRUE(texts(doc, QStringLiteral("QRMemo1")).first().contains(
      QStringLiteral("O(A) Aluno(a) tem direito a matricular-se no 5º ANO do Ensino Fundamental.")));
  EXPECT_EQ(doc.pages.front().text(QStringLiteral("QRData")), QStringLiteral("São Paulo, 5 de  março de 2008"));

  exec(QStringLiteral("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT, MATREDMAT, MATAVANOT, MATREPROV) "
                      "VALUES ('01', '001', 'PORTUGUES', 'PORT', 'S', 'S')"));
  exec(QStringLiteral("INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT) "
                      "VALUES ('01', '2008', '5S', 'A', 'M', '001')"));
  const struct {
    const char* name;
    std::optional<double> grade;  // ANA's four bimesters; nothing: no grade row
    const char* council;          // HISCONSELHO
    const char* situation;        // OUTSITALU; nullptr: no transcript year
    const char* named;
  } cases[] = {
      {"undecided: no grades, no situation", {}, "N", nullptr, "5º ANO"},
      {"the transcript year retained", {}, "N", "R", "5º ANO"},
      {"still studied", {}, "N", "C", "5º ANO"},
      {"transferred", {}, "N", "T", "5º ANO"},
      {"a mean of 6,0 nobody decided", 6.0, "N", nullptr, "5º ANO"},
      {"a mean of 6,0 the council approved", 6.0, "S", nullptr, "6º ANO"},
      {"retained by the grades", 2.0, "N", nullptr, "5º ANO"},
      {"retained by the grades, no situation typed", 2.0, "N", "", "5º ANO"},
      {"retained by the grades, approved by the council", 2.0, "S", nullptr, "6º ANO"},
      {"retained by the grades, the transcript year approved", 2.0, "N", "A", "6º ANO"},
      {"approved by the grades, the transcript year retained", 8.0, "N", "R", "5º ANO"},
      {"approved by the grades", 8.0, "N", nullptr, "6º ANO"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    exec(QStringLiteral("DELETE FROM UXADMED"));
    exec(QStringLiteral("DELETE FROM UXADOUT"));
    exec(QStringLiteral("UPDATE UXADHIS SET HISCONSELHO = ? WHERE HISNUMMAT = '00012'"), {QLatin1String(c.council)});
    if (c.grade)
      for (const char* period : {"01", "02", "03", "04"})
        exec(QStringLiteral("INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, "
                            "MEDDATBIM, MEDVALNOT) VALUES ('01', '2008', '5S', 'A', '01', '001', ?, ?)"),
             {QLatin1String(period), *c.grade});
    if (c.situation)
      exec(QStringLiteral("INSERT INTO UXADOUT (OUTNUMUNI, OUTNUMMAT, OUTANOLET, OUTNUMSER, OUTNOMESC, OUTSITALU) "
                          "VALUES ('01', '00012', '2008', '5S', 'KOVELA', ?)"),
           {QLatin1String(c.situation)});
    ASSERT_TRUE(form->search()) << messages.last().toStdString();
    EXPECT_TRUE(texts(form->document().render(), QStringLiteral("QRMemo1"))
                    .first()
                    .contains(QStringLiteral("O(A) Aluno(a) tem direito a matricular-se no ") +
                              QString::fromUtf8(c.named) + QStringLiteral(" do Ensino Fundamental.")));
  }
  exec(QStringLiteral("DELETE FROM UXADMED"));
  exec(QStringLiteral("DELETE FROM UXADOUT"));

  child<QCheckBox>(form, QStringLiteral("cbano"))->setChecked(true);
  ASSERT_TRUE(form->search());
  doc = form->document().render();
  EXPECT_TRUE(texts(doc, QStringLiteral("QRMemo1")).first().contains(
      QStringLiteral("matricular-se no 5º ANO do Ensino Fundamental.")));

  // Preview shows the pages and hides the buttons until the next search.
  auto* preview = child<QPushButton>(form, QStringLiteral("PRINTA"));
  EXPECT_FALSE(preview->isHidden());
  preview->click();
  ASSERT_EQ(runner.previews.size(), 1u);
  EXPECT_EQ(runner.previews.front().pageCount(), 1);
  EXPECT_TRUE(preview->isHidden());
  EXPECT_TRUE(child<QPushButton>(form, QStringLiteral("verpri"))->isHidden());
}

// A whole série leaves out the pupils registered as transferred, and only
// them: a pupil without a type gets the certificate; a class keeps one
// registered as transferred whose enrolment of the year is a regular one.
TEST_F(DeclarationFormTest, CertificateOfASerieLeavesOutOnlyTransferredPupils) {
  pupil("00015", "DORA CADASTRO T", "8S", "03", QStringLiteral("T"));
  exec(QStringLiteral("UPDATE UXADHIS SET HISTIPMAT = 'N' WHERE HISNUMMAT = '00015'"));
  // Their transcript years say they concluded it.
  concludedYear("00013", "8S");
  concludedYear("00015", "8S");
  auto* form = openForm("TREL_CERT");
  ASSERT_TRUE(search(form, "R1", QStringLiteral("8S"), {}, {})) << messages.last().toStdString();
  uxa::report::Document doc = form->document().render();
  ASSERT_EQ(doc.pageCount(), 1);
  EXPECT_TRUE(doc.pages.front().text(QStringLiteral("QRMemoCertifica")).contains(QStringLiteral("BRUNO SEM TIPO")));
  EXPECT_TRUE(doc.pages.front().text(QStringLiteral("QRMemoCertifica")).contains(QStringLiteral("expedido em 10/01/2015")));

  ASSERT_TRUE(search(form, "R2", QStringLiteral("8S"), QStringLiteral("A"), {}));
  doc = form->document().render();
  ASSERT_EQ(doc.pageCount(), 2);
  EXPECT_TRUE(doc.pages.back().text(QStringLiteral("QRMemoCertifica")).contains(QStringLiteral("DORA CADASTRO T")));
}

// The certificate states what the year decided and the declaration of
// attendance names only a pupil who still attends, by série, class and
// number. 8S A of 2008, one subject that retains:
//   00013 retained (2,0 in every bimester)   00014 left on 10/06/2008
//   00015 approved (8,0)                     00016 retained, approved by the council
TEST_F(DeclarationFormTest, NoCertificateForAYearNotConcludedNorAttendanceForAPupilWhoLeft) {
  exec(QStringLiteral("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT, MATREDMAT, MATAVANOT, MATREPROV) "
                      "VALUES ('01', '001', 'PORTUGUES', 'PORT', 'S', 'S')"));
  exec(QStringLiteral("INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT) "
                      "VALUES ('01', '2008', '8S', 'A', 'M', '001')"));
  pupil("00015", "DORA APROVADA", "8S", "03", QStringLiteral("N"));
  pupil("00016", "EDU DO CONSELHO", "8S", "04", QStringLiteral("N"));
  exec(QStringLiteral("UPDATE UXADHIS SET HISTRAN = '2008-06-10' WHERE HISNUMMAT = '00014'"));
  exec(QStringLiteral("UPDATE UXADHIS SET HISCONSELHO = 'S' WHERE HISNUMMAT = '00016'"));
  for (const auto& [roll, grade] : {std::pair("01", 2.0), std::pair("02", 8.0), std::pair("03", 8.0),
                                    std::pair("04", 2.0)})
    for (const char* period : {"01", "02", "03", "04"})
      exec(QStringLiteral("INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, "
                          "MEDDATBIM, MEDVALNOT) VALUES ('01', '2008', '8S', 'A', ?, '001', ?, ?)"),
           {QLatin1String(roll), QLatin1String(period), grade});
  const auto names = [&](uxa::documents::PaperForm* form, const QString& memo) {
    QStringList out;
    for (const QString& text : texts(form->document().render(), memo))
      for (const char* name : {"BRUNO SEM TIPO", "CAIO TRANSFERIDO", "DORA APROVADA", "EDU DO CONSELHO"})
        if (text.contains(QLatin1String(name))) out << QLatin1String(name);
    return out;
  };

  // DORA was retained in 8S the year before: that year is not this one.
  exec(QStringLiteral("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, "
                      "HISTIPMAT) VALUES ('01', '00015', '2007', '8S', 'A', '01', 'N')"));
  exec(QStringLiteral("INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT) "
                      "VALUES ('01', '2007', '8S', 'A', 'M', '001')"));
  exec(QStringLiteral("INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, "
                      "MEDDATBIM, MEDVALNOT) VALUES ('01', '2007', '8S', 'A', '01', '001', '01', 1.0)"));

  auto* certificate = openForm("TREL_CERT");
  const QStringList concluded{"DORA APROVADA", "EDU DO CONSELHO"};
  ASSERT_TRUE(search(certificate, "R1", QStringLiteral("8S"), {}, {})) << messages.last().toStdString();
  EXPECT_EQ(names(certificate, QStringLiteral("QRMemoCertifica")), concluded);
  ASSERT_TRUE(search(certificate, "R2", QStringLiteral("8S"), QStringLiteral("A"), {}));
  EXPECT_EQ(names(certificate, QStringLiteral("QRMemoCertifica")), concluded);
  ASSERT_TRUE(search(certificate, "R3", {}, {}, QStringLiteral("16")));
  EXPECT_EQ(names(certificate, QStringLiteral("QRMemoCertifica")), QStringList{"EDU DO CONSELHO"});
  ASSERT_TRUE(search(certificate, "R3", {}, {}, QStringLiteral("15")));
  EXPECT_EQ(names(certificate, QStringLiteral("QRMemoCertifica")), QStringList{"DORA APROVADA"});
  const struct {
    const char* rgm;
    QString message;
  } refused[] = {
      {"13", uxa::documents::certificateRetainedMessage("00013", "8S", "2008")},
      {"14", uxa::documents::certificateLeftMessage("00014", QDate(2008, 6, 10), "2008")},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.rgm);
    EXPECT_FALSE(search(certificate, "R3", {}, {}, QLatin1String(r.rgm)));
    EXPECT_EQ(messages.last(), r.message);
    EXPECT_TRUE(child<QPushButton>(certificate, QStringLiteral("PRINTA"))->isHidden());
  }
  EXPECT_EQ(uxa::documents::certificateRetainedMessage("00013", "8S", "2008"),
            QStringLiteral("O(A) aluno(a) de RGM 00013 ficou retido(a) na série 8S no ano letivo de 2008: não há "
                           "certificado de conclusão para ele(a)."));
  EXPECT_EQ(uxa::documents::certificateLeftMessage("00014", QDate(2008, 6, 10), "2008"),
            QStringLiteral("O(A) aluno(a) de RGM 00014 foi transferido(a) em 10/06/2008, no ano letivo de 2008: não "
                           "há certificado de conclusão para ele(a)."));

  const QStringList attending{"BRUNO SEM TIPO", "DORA APROVADA", "EDU DO CONSELHO"};
  for (const char* className : {"TREL_DFRE", "TREL_DFRE_ujo"}) {
    SCOPED_TRACE(className);
    auto* form = openForm(className);
    ASSERT_TRUE(search(form, "R1", QStringLiteral("8S"), {}, {})) << messages.last().toStdString();
    EXPECT_EQ(names(form, QStringLiteral("QRMemo1")), attending);
    ASSERT_TRUE(search(form, "R2", QStringLiteral("8S"), QStringLiteral("A"), {}));
    EXPECT_EQ(names(form, QStringLiteral("QRMemo1")), attending);
    ASSERT_TRUE(search(form, "R3", {}, {}, QStringLiteral("13")));
    EXPECT_EQ(names(form, QStringLiteral("QRMemo1")), QStringList{"BRUNO SEM TIPO"});
    EXPECT_FALSE(search(form, "R3", {}, {}, QStringLiteral("14")));
    EXPECT_EQ(messages.last(),
              QStringLiteral("O(A) aluno(a) de RGM 00014 foi transferido(a) em 10/06/2008: não há declaração de "
                             "frequência para ele(a)."));
  }
  // The transfer still prints for him.
  auto* transfer = openForm("TREL_DTRAN");
  ASSERT_TRUE(search(transfer, "R3", {}, {}, QStringLiteral("14"))) << messages.last().toStdString();
  EXPECT_EQ(names(transfer, QStringLiteral("QRMemo1")), QStringList{"CAIO TRANSFERIDO"});

  // The declaration of conclusion states what the certificate does.
  auto* conclusion = openForm("TREL_Dconclusao");
  ASSERT_TRUE(search(conclusion, "R1", QStringLiteral("8S"), {}, {})) << messages.last().toStdString();
  EXPECT_EQ(names(conclusion, QStringLiteral("QRMemo1")), concluded);
  ASSERT_TRUE(search(conclusion, "R2", QStringLiteral("8S"), QStringLiteral("A"), {}));
  EXPECT_EQ(names(conclusion, QStringLiteral("QRMemo1")), concluded);
  const QString declaration = uxa::documents::conclusionPaper(false);
  EXPECT_FALSE(search(conclusion, "R3", {}, {}, QStringLiteral("13")));
  EXPECT_EQ(messages.last(),
            QStringLiteral("O(A) aluno(a) de RGM 00013 ficou retido(a) na série 8S no ano letivo de 2008: não há "
                           "declaração de conclusão para ele(a)."));
  EXPECT_FALSE(search(conclusion, "R3", {}, {}, QStringLiteral("14")));
  EXPECT_EQ(messages.last(),
            QStringLiteral("O(A) aluno(a) de RGM 00014 foi transferido(a) em 10/06/2008, no ano letivo de 2008: não "
                           "há declaração de conclusão para ele(a)."));

  // A situation stored on the transcript year decides, whatever the grades
  // say; without one, a year without grade rows is not concluded.
  pupil("00017", "FABIO SEM NOTAS", "8S", "05", QStringLiteral("N"));
  // 00015's and 00016's grades approve them: a letter that says otherwise is mended on the transcript.
  const QString mend = QStringLiteral(" Se a decisão do ano mudou (aprovação do conselho, notas corrigidas), registre "
                                      "a situação do ano em \"07 - Notas do Histórico\".");
  const struct {
    const char* rgm;
    const char* situation;  // nullptr: no transcript year
    bool concluded;
    QString message;        // of the certificate; the declaration's names its own paper
  } stored[] = {
      {"13", "A", true, {}},  // retained by his grades, the transcript says approved
      {"15", "C", false,
       QStringLiteral("O histórico do(a) aluno(a) de RGM 00015 registra a situação \"C\" (cursando) na série 8S no "
                      "ano letivo de 2008: não há certificado de conclusão para ele(a).") + mend},
      {"15", "T", false,
       uxa::documents::storedSituationMessage("00015", "8S", "2008", "T", uxa::documents::conclusionPaper(true)) +
           mend},
      {"15", "R", false,
       uxa::documents::storedSituationMessage("00015", "8S", "2008", "R", uxa::documents::conclusionPaper(true)) +
           mend},
      {"15", "X", false,
       QStringLiteral("O histórico do(a) aluno(a) de RGM 00015 registra a situação \"X\" na série 8S no ano letivo "
                      "de 2008: não há certificado de conclusão para ele(a).") + mend},
      {"16", "R", false,
       uxa::documents::storedSituationMessage("00016", "8S", "2008", "R", uxa::documents::conclusionPaper(true)) +
           mend},
      // Left during the year: whatever letter is stored, no paper of conclusion.
      {"14", "A", false,
       QStringLiteral("O(A) aluno(a) de RGM 00014 foi transferido(a) em 10/06/2008, no ano letivo de 2008: não há "
                      "certificado de conclusão para ele(a).")},
      {"17", nullptr, false,
       QStringLiteral("O ano letivo de 2008 ainda não terminou para o(a) aluno(a) de RGM 00017 na série 8S (faltam "
                      "as notas do 1º, 2º, 3º e 4º bimestres de PORTUGUES): não há certificado de conclusão para "
                      "ele(a).")},
      {"17", "A", true, {}},
  };
  for (const auto& c : stored) {
    SCOPED_TRACE(std::string(c.rgm) + " " + (c.situation ? c.situation : "none"));
    exec(QStringLiteral("DELETE FROM UXADOUT"));
    if (c.situation)
      exec(QStringLiteral("INSERT INTO UXADOUT (OUTNUMUNI, OUTNUMMAT, OUTANOLET, OUTNUMSER, OUTNOMESC, OUTSITALU) "
                          "VALUES ('01', ?, '2008', '8S', 'KOVELA', ?)"),
           {QStringLiteral("000") + QLatin1String(c.rgm), QLatin1String(c.situation)});
    for (auto* form : {certificate, conclusion}) {
      EXPECT_EQ(search(form, "R3", {}, {}, QLatin1String(c.rgm)), c.concluded);
      if (c.concluded) {
        EXPECT_EQ(form->document().render().pageCount(), 1);
      } else {
        QString message = c.message;
        if (form == conclusion) message.replace(uxa::documents::conclusionPaper(true), declaration);
        EXPECT_EQ(messages.last(), message);
      }
    }
  }

  // A mean from 5,0 to 6,5 neither approves nor retains: until the school
  // decides, there is no paper of conclusion, and the refusal says how.
  exec(QStringLiteral("DELETE FROM UXADOUT"));
  exec(QStringLiteral("UPDATE UXADMED SET MEDVALNOT = 6.0 WHERE MEDNUMCHA = '03' AND MEDDATLET = '2008'"));
  for (auto* form : {certificate, conclusion}) {
    EXPECT_FALSE(search(form, "R3", {}, {}, QStringLiteral("15")));
    EXPECT_EQ(messages.last(),
              uxa::documents::yearOpenMessage("00015", "8S", "2008", {QStringLiteral("PORTUGUES (6,0)")},
                                              uxa::documents::conclusionPaper(form == certificate)));
    EXPECT_TRUE(messages.last().contains(QStringLiteral("média abaixo de 7,0 em PORTUGUES (6,0)")) &&
                messages.last().contains(QStringLiteral("\"07 - Notas do Histórico\"")) &&
                messages.last().contains(QStringLiteral("conselho")))
        << messages.last().toStdString();
  }
  // Once the year is closed no run decides it: the refusal names only what does.
  exec(QStringLiteral("UPDATE OR INSERT INTO UXADPAR (PARNUMUNI, PARDATLET, PARSITRES) VALUES ('01', '2008', 'S') "
                      "MATCHING (PARNUMUNI, PARDATLET)"));
  for (auto* form : {certificate, conclusion}) {
    EXPECT_FALSE(search(form, "R3", {}, {}, QStringLiteral("15")));
    EXPECT_EQ(messages.last(),
              uxa::documents::yearOpenMessage("00015", "8S", "2008", {QStringLiteral("PORTUGUES (6,0)")},
                                              uxa::documents::conclusionPaper(form == certificate), true));
    EXPECT_FALSE(messages.last().contains(QStringLiteral("91"))) << messages.last().toStdString();
    EXPECT_TRUE(messages.last().contains(QStringLiteral("\"07 - Notas do Histórico\"")))
        << messages.last().toStdString();
  }
}

// The back page's note takes the details as typed; a front page of a série
// without a certificate is refused with a message.
TEST_F(DeclarationFormTest, CertificateBackPageAndSerieWithoutCertificate) {
  concludedYear("00013", "8S");
  auto* form = openForm("TREL_CERT");
  child<QLineEdit>(form, QStringLiteral("Enum"))->setText(QStringLiteral("12"));
  child<QLineEdit>(form, QStringLiteral("Elivro"))->setText(QStringLiteral("3"));
  child<QLineEdit>(form, QStringLiteral("Epagi"))->setText(QStringLiteral("45"));
  child<QLineEdit>(form, QStringLiteral("mkdt"))->setText(QStringLiteral("20122007"));
  child<QRadioButton>(form, QStringLiteral("rbp2"))->click();
  ASSERT_TRUE(search(form, "R3", {}, {}, QStringLiteral("13"))) << messages.last().toStdString();
  EXPECT_EQ(form->document().render().pages.front().text(QStringLiteral("qrtermo")),
            QStringLiteral("Certificado expedido conforme termo nº 12, lavrado à página nº 45, do livro nº 3, em "
                           "20/12/2007"));

  child<QRadioButton>(form, QStringLiteral("rbp1"))->click();
  EXPECT_FALSE(search(form, "R1", QStringLiteral("5S"), {}, {}));
  EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Certificado de conclusão do Ensino Fundamental: nesta unidade "
                                                        "o curso se conclui na série ")))
      << messages.last().toStdString();
}

// The model-6 secondary certificate fills its rich text justified on both margins.
TEST(CertificateTavro, SecondaryTextIsJustifiedRichText) {
  uxa::documents::CertificateRun run;
  run.model = uxa::documents::CertificateModel::Tavro;
  run.front = uxa::documents::CertificatePage::Medio;
  run.school.name = QStringLiteral("ESCOLA MODELO");
  uxa::documents::CertificateFields f;
  f.escola = run.school.name;
  f.nome = QStringLiteral("MARINA");
  f.ano = QStringLiteral("2025");
  run.pupils << f;
  const uxa::report::Document doc = uxa::documents::certificateDocument(run, QDate(2026, 12, 1)).render();
  ASSERT_EQ(doc.pageCount(), 1);
  const auto items = doc.pages.front().itemsNamed(QStringLiteral("QRRichText1"));
  ASSERT_EQ(items.size(), 1u);
  ASSERT_TRUE(items.front()->richText);
  EXPECT_EQ(items.front()->richText->toPlainText(), uxa::documents::certificateMedioTavroText(f));
  EXPECT_EQ(items.front()->richText->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
}

// "Geral" reads every pupil of the year: each série's class gets a header
// page of its own even when two séries share the class letter, and the
// transferred pupil takes no block.
TEST_F(DeclarationFormTest, RegisterOfTheWholeYearHasAHeaderPerClass) {
  auto* form = openForm("TREL_LIVRO");
  form->show();
  child<QRadioButton>(form, QStringLiteral("rb4"))->click();
  child<QComboBox>(form, QStringLiteral("ComboBox1"))->setEditText(QStringLiteral("2008"));
  ASSERT_TRUE(form->search()) << messages.last().toStdString();
  EXPECT_TRUE(child<QPushButton>(form, QStringLiteral("verpri"))->isHidden());
  const uxa::report::Document doc = form->document().render();
  QStringList series, names;
  for (const uxa::report::Page& p : doc.pages) {
    for (const auto* i : p.itemsNamed(QStringLiteral("QRSerie"))) series << i->text;
    for (const auto* i : p.itemsNamed(QStringLiteral("ALUNOMALU"))) names << i->text;
  }
  EXPECT_EQ(series, QStringList({QStringLiteral("5º A"), QStringLiteral("8º A")}));
  EXPECT_EQ(names, QStringList({QStringLiteral("ANA LIMA"), QStringLiteral("BRUNO SEM TIPO")}));
}

// The letter names the série that follows, the period of the enrolment and
// the identity of the guardian who pays.
TEST_F(DeclarationFormTest, RequestLetterNamesNextSeriePeriodAndGuardian) {
  exec(QStringLiteral("INSERT INTO UXADRES (RESNUMUNI, RESNUMCOD, RESNOMMAE, RESMAERG, RESPAIRG, RESCPF) "
                      "VALUES ('01', '00500', 'MARIA LIMA', '22.222.222-2', '33.333.333-3', '123.456.789-09')"));
  exec(QStringLiteral("UPDATE UXADALU SET ALUNUMCOD = '00500', ALUMAERES = 'M' WHERE ALUNUMMAT = '00012'"));
  exec(QStringLiteral("UPDATE UXADHIS SET HISTIPPER = 'N' WHERE HISNUMMAT = '00012'"));
  auto* form = openForm("TREL_REQMAT");
  child<QComboBox>(form, QStringLiteral("anobox"))->setEditText(QStringLiteral("2008"));
  ASSERT_TRUE(search(form, "R3", {}, {}, QStringLiteral("12"))) << messages.last().toStdString();
  const uxa::report::Document doc = form->document().render();
  ASSERT_EQ(doc.pageCount(), 1);
  const uxa::report::Page& page = doc.pages.front();
  EXPECT_EQ(page.text(QStringLiteral("PERIODO")), QStringLiteral("NOTURNO"));
  EXPECT_EQ(page.text(QStringLiteral("SERIEDES")), QStringLiteral("5ª SÉRIE"));
  EXPECT_EQ(page.text(QStringLiteral("RGRESP")), QStringLiteral("22.222.222-2"));
  EXPECT_EQ(page.text(QStringLiteral("CPFRESP")), QStringLiteral("123.456.789-09"));
  EXPECT_TRUE(page.text(QStringLiteral("QRMemoCorpo"))
                  .contains(QStringLiteral("aluno (a) na 6ª SÉRIE. Do curso Ensino Fundamental deste")));
}

// The unit numbers its séries 5S 12, 6S 13, 8S 15, 3C 18: the letter names
// the série that follows across the gaps; for a pupil of 3C, the unit's
// last, the search says so and nothing can be printed.
TEST_F(DeclarationFormTest, RequestLetterFollowsTheUnitsOrderAndRefusesTheLastSerie) {
  pupil("00015", "DIANA DO TERCEIRO", "3C", "01", QVariant());
  auto* form = openForm("TREL_REQMAT");
  const struct {
    const char *rgm, *named;
  } cases[] = {{"13", "aluno (a) na 3ª SÉRIE E. Do curso Ensino Médio deste"},
               {"12", "aluno (a) na 6ª SÉRIE. Do curso Ensino Fundamental deste"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(search(form, "R3", {}, {}, QLatin1String(c.rgm))) << messages.last().toStdString();
    EXPECT_TRUE(form->document().render().pages.front().text(QStringLiteral("QRMemoCorpo")).contains(
        QString::fromUtf8(c.named)))
        << c.rgm;
  }
  exec(QStringLiteral("UPDATE UXADHIS SET HISNUMSER = '6S' WHERE HISNUMMAT = '00012'"));
  ASSERT_TRUE(search(form, "R3", {}, {}, QStringLiteral("12")));
  EXPECT_TRUE(form->document().render().pages.front().text(QStringLiteral("QRMemoCorpo")).contains(
      QStringLiteral("aluno (a) na 8ª SÉRIE. Do curso Ensino Fundamental deste")));

  messages.clear();
  EXPECT_FALSE(search(form, "R3", {}, {}, QStringLiteral("15")));
  EXPECT_EQ(messages.texts(), QStringList{QStringLiteral(
                                  "Não há série seguinte à série 3C na unidade: o requerimento de matrícula não é "
                                  "impresso.")});
  EXPECT_TRUE(child<QPushButton>(form, QStringLiteral("visua"))->isHidden());
  EXPECT_TRUE(child<QPushButton>(form, QStringLiteral("PRINTA"))->isHidden());
  EXPECT_FALSE(search(form, "R1", QStringLiteral("3C"), {}, {}));
}

// Each declaration's search by number writes the padded number back into
// the box and shows the pupil found beside it; another number, a number of
// nobody or a search by class leaves no name there.
TEST_F(DeclarationFormTest, DeclarationsShowThePupilFoundBesideTheNumber) {
  concludedYear("00012", "5S");
  concludedYear("00013", "8S");
  for (const char* className : {"TREL_DFRE", "TREL_DFRE_ujo", "TREL_DTRAN", "TREL_DTRAN_ujo", "TREL_Dconclusao"}) {
    SCOPED_TRACE(className);
    auto* form = openForm(className);
    form->show();
    auto* edit = child<QLineEdit>(form, QStringLiteral("Edit1"));
    auto* name = child<QLabel>(form, QStringLiteral("lblNomeAluno"));
    ASSERT_TRUE(search(form, "R3", {}, {}, QStringLiteral("12"))) << messages.last().toStdString();
    EXPECT_EQ(edit->text(), QStringLiteral("00012"));
    EXPECT_EQ(name->text(), QStringLiteral("ANA LIMA"));
    EXPECT_TRUE(name->isVisible());
    edit->setFocus();
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_Backspace);  // the padded number fills the box
    EXPECT_EQ(name->text(), QString());
    ASSERT_TRUE(search(form, "R3", {}, {}, QStringLiteral("13")));
    EXPECT_EQ(name->text(), QStringLiteral("BRUNO SEM TIPO"));
    search(form, "R3", {}, {}, QStringLiteral("99"));
    EXPECT_EQ(edit->text(), QStringLiteral("00099"));
    EXPECT_EQ(name->text(), QString());
    ASSERT_TRUE(search(form, "R3", {}, {}, QStringLiteral("13")));
    ASSERT_TRUE(search(form, "R2", QStringLiteral("8S"), QStringLiteral("A"), {}));
    EXPECT_EQ(name->text(), QString());
    form->close();
  }
}

// The record names the série the pupil goes to in the pupil's own course
// table, and with "Proximo ano" that série's course and the coming year; a
// third-person guardian shows name, CPF and e-mail only.
TEST_F(DeclarationFormTest, EnrolmentRecordNamesTheNextSerieOfThePupilsCourse) {
  exec(QStringLiteral("INSERT INTO UXADRES (RESNUMUNI, RESNUMCOD, RESNOMTER, RESPROPAI, RESPAIRG, RESCPF, RESEMAIL) "
                      "VALUES ('01', '00600', 'TIA JOANA', 'MÉDICO', '33.333.333-3', '111', 't@x')"));
  exec(QStringLiteral("UPDATE UXADALU SET ALUNUMCOD = '00600', ALUMAERES = 'T', ALUNUM9S = 'N' "
                      "WHERE ALUNUMMAT = '00013'"));
  auto* form = openForm("TREL_fic_mat_ujo");
  child<QCheckBox>(form, QStringLiteral("CBano"))->setChecked(true);
  ASSERT_TRUE(search(form, "R3", {}, {}, QStringLiteral("13"))) << messages.last().toStdString();
  uxa::report::Page page = form->document().render().pages.front();
  EXPECT_EQ(page.text(QStringLiteral("QRTitulo")), QStringLiteral("Ficha de Matricula - 2009"));
  EXPECT_EQ(page.text(QStringLiteral("SERIE")), QStringLiteral("1ª SERIE"));
  EXPECT_EQ(page.text(QStringLiteral("CURSO")), QStringLiteral("Ens. Médio"));
  EXPECT_EQ(page.text(QStringLiteral("GNOME")), QStringLiteral("TIA JOANA"));
  EXPECT_EQ(page.text(QStringLiteral("GCPF")), QStringLiteral("111"));
  EXPECT_EQ(page.text(QStringLiteral("GPROF")), QString());
  EXPECT_EQ(page.text(QStringLiteral("GRG")), QString());

  exec(QStringLiteral("UPDATE UXADALU SET ALUNUM9S = 'S' WHERE ALUNUMMAT = '00013'"));
  ASSERT_TRUE(form->search());
  page = form->document().render().pages.front();
  EXPECT_EQ(page.text(QStringLiteral("SERIE")), QStringLiteral("9º ANO"));
  EXPECT_EQ(page.text(QStringLiteral("CURSO")), QStringLiteral("Ens. Fundamental"));
}

// A série or a student number lists the pupils who answered the
// questionnaire, once each (a yearly remark row of the same table neither
// adds nor repeats one); a class lists every pupil; "PAG. 2" prints page 2.
TEST_F(DeclarationFormTest, MedicalRecordListsAnsweredQuestionnairesOnce) {
  exec(QStringLiteral("INSERT INTO UXADFIC (FICNUMUNI, FICNUMMAT, FICANOLET) VALUES ('01', '00012', '')"));
  exec(QStringLiteral("INSERT INTO UXADFIC (FICNUMUNI, FICNUMMAT, FICANOLET) VALUES ('01', '00012', '2008')"));
  exec(QStringLiteral("INSERT INTO UXADFIC (FICNUMUNI, FICNUMMAT, FICANOLET) VALUES ('01', '00013', '2008')"));
  auto* form = openForm("Trel_ficha_medica");
  ASSERT_TRUE(search(form, "R1", QStringLiteral("5S"), {}, {})) << messages.last().toStdString();
  uxa::report::Document doc = form->document().render();
  ASSERT_EQ(doc.pageCount(), 1);
  EXPECT_EQ(doc.pages.front().text(QStringLiteral("SERIEDES")), QStringLiteral("5ª SÉRIE"));

  ASSERT_TRUE(search(form, "R3", {}, {}, QStringLiteral("13")));
  EXPECT_EQ(form->document().render().pageCount(), 0);

  child<QRadioButton>(form, QStringLiteral("R5"))->click();
  ASSERT_TRUE(search(form, "R2", QStringLiteral("8S"), QStringLiteral("A"), {}));
  doc = form->document().render();
  EXPECT_EQ(doc.pageCount(), 2);
  EXPECT_EQ(texts(doc, QStringLiteral("ALUNOMALU")),
            QStringList({QStringLiteral("BRUNO SEM TIPO"), QStringLiteral("CAIO TRANSFERIDO")}));
  EXPECT_EQ(doc.pages.front().text(QStringLiteral("QRTitulo")), QString());  // page 2 has no title
}

// The certificate written as PDF has a landscape A4 page per pupil.
TEST_F(DeclarationFormTest, CertificateWritesALandscapePdfPagePerPupil) {
  pupil("00015", "DORA NA OITAVA", "8S", "03", QStringLiteral("N"));
  concludedYear("00013", "8S");
  concludedYear("00015", "8S");
  auto* form = openForm("TREL_CERT");
  ASSERT_TRUE(search(form, "R2", QStringLiteral("8S"), QStringLiteral("A"), {}));
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("certificado.pdf"));
  ASSERT_TRUE(uxa::core::print::showDocument(form->document(), uxa::core::print::ShowMode::Pdf, nullptr, pdf));
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF-"));
  EXPECT_EQ(bytes.count("/MediaBox [0 0 842"), 2);  // 297 x 210 mm
}

// Enter in the student number searches; another number hides preview and
// print until the next search.
TEST_F(DeclarationFormTest, RequestSearchesOnEnterAndAskForANewSearchAfterAChange) {
  auto* form = openForm("TREL_REQ");
  form->show();
  child<QRadioButton>(form, QStringLiteral("R3"))->click();
  auto* edit = child<QLineEdit>(form, QStringLiteral("Edit1"));
  edit->setText(QStringLiteral("12"));
  QTest::keyClick(edit, Qt::Key_Return);
  auto* preview = child<QPushButton>(form, QStringLiteral("printa"));
  EXPECT_TRUE(preview->isVisible()) << messages.last().toStdString();
  EXPECT_FALSE(child<QPushButton>(form, QStringLiteral("verpri"))->isVisible());
  EXPECT_EQ(form->document().render().pages.front().text(QStringLiteral("ALUNOMALU")), QStringLiteral("ANA LIMA"));
  QTest::keyClick(edit, Qt::Key_3);
  EXPECT_FALSE(preview->isVisible());
}
