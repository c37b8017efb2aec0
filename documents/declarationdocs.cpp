/*
 * Reads and prints the school's declarations and its certificates of conclusion. readDeclarations
 * and readCertificates load the school, the unit's séries and the selected pupils, and check each
 * pupil's year with YearConclusions. They then fill a run struct. declarationDocument and
 * certificateDocument turn a run into a banded report, whose page band is refilled from the run's
 * pupil for each master row. When a pupil asked for by number cannot have the paper, the read
 * fails with a message that gives the reason and what the school can do about it.
 */
#include "documents/declarationdocs.h"

#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

#include "academic/carddata.h"
#include "core/courses.h"
#include "core/print/builders.h"
#include "core/print/texttemplate.h"

namespace uxa::documents {

using namespace uxa::report;
using uxa::core::print::Choice;
using uxa::core::print::Printable;
using uxa::core::print::Selection;

// --- declarations ------------------------------------------------------------------------

namespace {

// The column holding the transfer date, read from each roster pupil for the "transferred"
// messages.
const QString kTransferDate = QStringLiteral("H.HISTRAN");

using uxa::academic::Conclusion;
using uxa::academic::YearConclusion;
using uxa::academic::YearConclusions;

// Only the two attendance kinds, the default one and the Ujo one, refuse pupils who have left.
bool attendance(Declaration kind) { return kind == Declaration::Frequencia || kind == Declaration::FrequenciaUjo; }

// " em 09/10/2026", or nothing when the transfer has no date.
QString onTheDay(const QVariant& date) {
  const QString day = dateText(date);
  return day.isEmpty() ? QString() : QStringLiteral(" em ") + day;
}

}  // namespace

// When the transfer has no date, %2 is empty and the sentence reads "foi transferido(a): não há…".
QString attendanceLeftMessage(const QString& rgm, const QVariant& transferDate) {
  return QStringLiteral("O(A) aluno(a) de RGM %1 foi transferido(a)%2: não há declaração de frequência para ele(a).")
      .arg(rgm, onTheDay(transferDate));
}

namespace {

// The names of the two papers of conclusion, inserted as the last argument of the refusal
// messages.
const QString kCertificate = QStringLiteral("certificado de conclusão");
const QString kConclusionDeclaration = QStringLiteral("declaração de conclusão");

QString retainedMessage(const QString& rgm, const QString& serie, const QString& year, const QString& paper) {
  return QStringLiteral("O(A) aluno(a) de RGM %1 ficou retido(a) na série %2 no ano letivo de %3: não há %4 para "
                        "ele(a).")
      .arg(rgm, serie, year, paper);
}

// This differs from attendanceLeftMessage by naming the school year and the paper that is refused.
QString leftMessage(const QString& rgm, const QVariant& transferDate, const QString& year, const QString& paper) {
  return QStringLiteral("O(A) aluno(a) de RGM %1 foi transferido(a)%2, no ano letivo de %3: não há %4 para ele(a).")
      .arg(rgm, onTheDay(transferDate), year, paper);
}

// "retido(a)", "transferido(a)", "cursando"; empty for another letter.
QString situationWords(const QString& situation) {
  if (situation == QLatin1String("R")) return QStringLiteral("retido(a)");
  if (situation == QLatin1String("T")) return QStringLiteral("transferido(a)");
  if (situation == QLatin1String("C")) return QStringLiteral("cursando");
  return QString();
}

// How a stored situation that a later decision contradicts is mended.
QString mendWords(uxa::academic::Mend mend) {
  // Each text starts with a space, because it is appended right after the stored-situation
  // message. Mend::None appends nothing.
  switch (mend) {
    case uxa::academic::Mend::Run:
      return QStringLiteral(" A situação foi gravada pela posição final e as notas ou o conselho decidem outra: "
                            "gere a posição final (\"91 - Posição Final\") da série de novo.");
    case uxa::academic::Mend::Transcript:
      return QStringLiteral(" Se a decisão do ano mudou (aprovação do conselho, notas corrigidas), registre a "
                            "situação do ano em \"07 - Notas do Histórico\".");
    case uxa::academic::Mend::None: break;
  }
  return QString();
}

// Why the paper is not issued for a pupil whose year is not concluded.
QString whyNotConcluded(const uxa::roster::RosterPupil& p, const YearConclusion& c, const QString& year,
                            const QString& paper) {
  // There is one refusal message per Conclusion kind. Concluded, and any kind not listed, yields
  // an empty string.
  switch (c.kind) {
    case Conclusion::Retained: return retainedMessage(p.rgm, p.serie, year, paper);
    case Conclusion::Left: return leftMessage(p.rgm, p.value(kTransferDate), year, paper);
    case Conclusion::GradesMissing: return gradesMissingMessage(p.rgm, p.serie, year, c.gaps, paper);
    case Conclusion::Stored:
      return storedSituationMessage(p.rgm, p.serie, year, c.situation, paper) + mendWords(c.mend);
    case Conclusion::Undecided: return yearNotOverMessage(p.rgm, p.serie, year, c, paper);
    case Conclusion::Open: return yearOpenMessage(p.rgm, p.serie, year, c.belowSeven, paper, c.closed);
    case Conclusion::Concluded: break;
  }
  return QString();
}

// The reason, and what the run's letter that no longer holds asks for.
QString notConcludedMessage(const uxa::roster::RosterPupil& p, const YearConclusion& c, const QString& year,
                            const QString& paper) {
  // runChangedText is appended after the reason, so the message names both why the paper is
  // refused and what the run's outdated letter asks for.
  return whyNotConcluded(p, c, year, paper) + uxa::academic::runChangedText(c);
}

// The pupils of `pupils` whose year is concluded, for a paper of
// conclusion: a série or class passes the others over; asked for by his
// number, a pupil whose year is not concluded is refused with the reason.
bool concludedPupils(const uxa::core::Scope& scope, const Selection& selection, const QString& paper,
                     QList<uxa::roster::RosterPupil>* pupils, QString* error) {
  // If conclusionOf fails for any pupil, the whole read fails with that call's error, and `pupils`
  // is left untouched.
  YearConclusions years(scope);
  QList<uxa::roster::RosterPupil> kept;
  for (const uxa::roster::RosterPupil& p : *pupils) {
    YearConclusion c;
    if (!years.conclusionOf(p, &c, error)) return false;
    if (c.concluded()) {
      kept << p;
      continue;
    }
    // For a série or turma choice, a pupil whose year is not concluded is dropped without a word.
    // Only a pupil asked for by RGM stops the read.
    if (selection.choice != Choice::Rgm) continue;
    // Without an error pointer the refusal still fails the read, but no message is built.
    if (!error) return false;
    *error = notConcludedMessage(p, c, scope.year, paper);
    // A year that waits for the school's names what keeps the school's open,
    // read now that it is told.
    uxa::academic::SchoolYearOpening opening;
    // The opening is read only when the year waits on the school's. If that read fails, the
    // function returns its outcome in place of the extra line.
    if (c.schoolYearPending && !uxa::academic::readSchoolYearOpening(scope, &opening, error)) return false;
    if (c.schoolYearPending) *error += QLatin1Char('\n') + uxa::academic::schoolYearOpeningText(opening);
    return false;
  }
  *pupils = kept;
  return true;
}

}  // namespace

QString gradesMissingMessage(const QString& rgm, const QString& serie, const QString& year,
                             const QList<uxa::academic::SubjectGap>& gaps, const QString& paper) {
  // With no gaps the parenthesis is left out, and the sentence reads "Faltam notas do(a)
  // aluno(a)…".
  const QString which = gaps.isEmpty() ? QString() : QStringLiteral(" (") + uxa::academic::gapsText(gaps) + QLatin1Char(')');
  return QStringLiteral("Faltam notas%1 do(a) aluno(a) de RGM %2 na série %3 no ano letivo de %4: não há %5 para "
                        "ele(a).")
      .arg(which, rgm, serie, year, paper);
}

// Wraps the gaps in an Undecided conclusion, so that the reason text comes from undecidedReason,
// exactly as with a full conclusion.
QString yearNotOverMessage(const QString& rgm, const QString& serie, const QString& year,
                           const QList<uxa::academic::SubjectGap>& gaps, const QString& paper) {
  YearConclusion c;
  c.kind = Conclusion::Undecided;
  c.gaps = gaps;
  return yearNotOverMessage(rgm, serie, year, c, paper);
}

QString yearNotOverMessage(const QString& rgm, const QString& serie, const QString& year, const YearConclusion& c,
                           const QString& paper) {
  return QStringLiteral("O ano letivo de %1 ainda não terminou para o(a) aluno(a) de RGM %2 na série %3 (%4): não há "
                        "%5 para ele(a).")
      .arg(year, rgm, serie, uxa::academic::undecidedReason(c), paper);
}

QString yearOpenMessage(const QString& rgm, const QString& serie, const QString& year, const QStringList& belowSeven,
                        const QString& paper, bool closed) {
  // In a closed year the message offers only the transcript's situation or the council's approval.
  // In an open one it also offers recovery grades and a new final-position run.
  if (closed)
    return QStringLiteral("O ano letivo de %1 do(a) aluno(a) de RGM %2 na série %3 não foi decidido: média abaixo de "
                          "7,0 em %4. O ano está encerrado: a escola o decide com a situação do ano digitada em "
                          "\"07 - Notas do Histórico\" ou com a aprovação do conselho de classe: não há %5 para "
                          "ele(a).")
        .arg(year, rgm, serie, uxa::academic::namesText(belowSeven), paper);
  return QStringLiteral("O ano letivo de %1 do(a) aluno(a) de RGM %2 na série %3 não foi decidido: média abaixo de 7,0 "
                        "em %4. A escola o decide com as notas de recuperação e a posição final gerada de novo "
                        "(\"91 - Posição Final\"), com a situação do ano digitada em \"07 - Notas do Histórico\" ou "
                        "com a aprovação do conselho de classe: não há %5 para ele(a).")
      .arg(year, rgm, serie, uxa::academic::namesText(belowSeven), paper);
}

QString storedSituationMessage(const QString& rgm, const QString& serie, const QString& year,
                               const QString& situation, const QString& paper) {
  // The raw letter is quoted, and its words follow in parentheses only when known. For example,
  // "R" gives "\"R\" (retido(a))", while an unknown letter gives just the quoted letter.
  const QString words = situationWords(situation);
  return QStringLiteral("O histórico do(a) aluno(a) de RGM %1 registra a situação \"%2\"%3 na série %4 no ano "
                        "letivo de %5: não há %6 para ele(a).")
      .arg(rgm, situation, words.isEmpty() ? QString() : QStringLiteral(" (") + words + QLatin1Char(')'), serie,
           year, paper);
}

QString conclusionPaper(bool certificate) { return certificate ? kCertificate : kConclusionDeclaration; }

// The run is reset first, then given the kind, the current-year flag and the scope's year. The RG
// and RA columns are read along with the columns YearConclusions needs.
bool readDeclarations(const uxa::core::Scope& scope, const Selection& selection, Declaration kind, bool anoAtual,
                      DeclarationRun* run, QString* error) {
  *run = DeclarationRun();
  run->kind = kind;
  run->anoAtual = anoAtual;
  run->year = scope.year;
  QList<uxa::roster::RosterPupil> pupils;
  // The three reads run in order, school then séries then pupils, and stop at the first failure.
  if (!readPaperSchool(scope, &run->school, error) || !core::readSchoolSeries(scope, &run->series, error) ||
      !readPaperPupils(scope, selection,
                       QStringList{QStringLiteral("A.ALUNUMRG"), QStringLiteral("A.ALUNUMRA")} +
                           YearConclusions::columns(),
                       false, &pupils, error))
    return false;
  // The declaration of conclusion states a year concluded.
  if (kind == Declaration::Conclusao && !concludedPupils(scope, selection, kConclusionDeclaration, &pupils, error))
    return false;
  // A transfer grants the next série only to a pupil whose year is concluded.
  YearConclusions years(scope);
  // The run ends up with one entry per pupil who gets through, in the roster's order.
  for (const uxa::roster::RosterPupil& p : pupils) {
    // A pupil who left attends no more: he is passed over, and asked for
    // by his number he is told so.
    if (attendance(kind) && p.left()) {
      // For a série or turma, a pupil who has left is simply skipped. Asked for by RGM, the whole
      // read fails with the attendance message.
      if (selection.choice != Choice::Rgm) continue;
      if (error) *error = attendanceLeftMessage(p.rgm, p.value(kTransferDate));
      return false;
    }
    YearConclusion year;
    // The year is only judged for a transfer that does not refer to the current year. Otherwise
    // `year` stays a default YearConclusion, and the three flags passed below come from it.
    if (isTransfer(kind) && !anoAtual && !years.conclusionOf(p, &year, error)) return false;
    run->pupils.append({p.nome, p.text(QStringLiteral("A.ALUNUMRG")), p.text(QStringLiteral("A.ALUNUMRA")), p.serie,
                        p.turma, year.retained(), !year.concluded() && !year.retained(), year.concluded()});
  }
  return true;
}

namespace {

// The two Ujo kinds share a different letterhead, a logo and no RA line.
bool ujo(Declaration kind) { return kind == Declaration::FrequenciaUjo || kind == Declaration::TransferenciaUjo; }

class DeclarationReport {
 public:
  // With A4 at 210 wide, less 20 and the right margin, the text width is 178 for a transfer and
  // 182 for any other declaration.
  DeclarationReport(const DeclarationRun& run, const QDate& printDate) : run_(run) {
    // The transfers leave a wider right margin for the archive's punch holes.
    const double right = isTransfer(run.kind) ? 12 : 8;
    const double width = 210 - 20 - right;
    // The report is sized by the number of pupils read, with one 280-high page band refilled for
    // each.
    paper_ = paperReport(run.pupils.size(), PageSetup::a4(Orientation::Portrait, Margins{5, 5, 20, right}), 280,
                         printDate, QStringLiteral("Arial"), 12);
    Band* band = paper_.page;
    // Only the Ujo letterhead carries the line naming the three courses.
    const QStringList first =
        ujo(run.kind) ? QStringList{QStringLiteral("EDUCAÇÃO INFANTIL - ENSINO FUNDAMENTAL - ENSINO MÉDIO")}
                      : QStringList();
    // The default declarations keep their logo off; the Ujo school's carry it.
    PaperSchool school = run.school;
    // The logo is cleared on a copy, so `run_` keeps the school's logo unchanged.
    if (!ujo(run.kind)) school.logo = QImage();
    addPaperLetterhead(band, school, 0, width, first);
    // The underline applies only when the letterhead has a "QRtit" label and the kind is not Ujo.
    if (auto* name = qobject_cast<Label*>(band->element(QStringLiteral("QRtit"))); name && !ujo(run.kind))
      name->setUnderline(true);
    Label* title = uxa::core::print::addTitle(band, QStringLiteral("QRTitulo"), QRectF(0, 38, width, 9),
                                              declarationTitle(run.kind), 16);
    (void)title;
    // Non-Ujo kinds get an RA line, and the Ujo transfer gets a turma box at the right edge. The
    // Ujo attendance gets neither, so `ra_` stays null and fill skips it.
    if (!ujo(run.kind)) {
      ra_ = uxa::core::print::addHeadingLines(
                band, {{QStringLiteral("QRRA"), QRectF(0, 52, width, 6), QString(), 12, true, Qt::AlignLeft}})
                .first();
    } else if (run.kind == Declaration::TransferenciaUjo) {
      ra_ = uxa::core::print::addHeadingLines(
                band, {{QStringLiteral("QRTurma"), QRectF(width - 20, 52, 20, 6), QString(), 12, true, Qt::AlignRight}})
                .first();
    }
    text_ = uxa::core::print::addParagraph(band, QStringLiteral("QRMemo1"), QRectF(0, 70, width, 100), QString(), 12);
    date_ = band->addLabel(QStringLiteral("QRData"), QRectF(0, 180, width, 6),
                           declarationDateLine(run.school.city, printDate));
    date_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // Only the default attendance declaration prints the role in capitals. The others use title
    // case with a leading space.
    const QString role = run.kind == Declaration::Frequencia ? QStringLiteral("DIRETORA PEDAGÓGICA")
                                                             : QStringLiteral(" Diretora Pedagógica");
    uxa::core::print::addSignature(band, QStringLiteral("QRAssinatura"), QRectF(width / 2 - 40, 215, 80, 6), role);
    // The callback captures `this`, which is why declarationDocument hands the DeclarationReport
    // over together with its report. masterRow indexes `run_.pupils` directly.
    band->setBeforePrint([this](BandEvent& e) { fill(run_.pupils.at(e.masterRow)); });
  }
  PaperReport paper_;

 private:
  void fill(const DeclarationPupil& p) {
    // The Ujo transfer prints the pupil's turma in its box, and every other kind with the line
    // prints "RA: " and the number.
    if (ra_) ra_->setText(run_.kind == Declaration::TransferenciaUjo ? p.turma : QStringLiteral("RA: ") + p.ra);
    text_->setLines(declarationText(run_.kind, p, run_.series, run_.anoAtual, run_.year));
  }

  DeclarationRun run_;
  Label* ra_ = nullptr;
  Memo* text_ = nullptr;
  Label* date_ = nullptr;
};

}  // namespace

Printable declarationDocument(const DeclarationRun& run, const QDate& printDate) {
  // The report object is created through make_shared, so it can be handed over along with the
  // report its band callbacks point into.
  auto doc = std::make_shared<DeclarationReport>(run, printDate);
  Printable out = Printable::banded(doc->paper_.report, doc);
  out.setTitle(declarationTitle(run.kind))
      .setPreviewName(QStringLiteral("PreviewDeclaracao"))
      .setDocumentName(QStringLiteral("declaracao"));
  return out;
}

// --- certificate --------------------------------------------------------------------------

QString certificateRetainedMessage(const QString& rgm, const QString& serie, const QString& year) {
  // Shares the declaration's message texts, with the certificate named as the paper.
  return retainedMessage(rgm, serie, year, kCertificate);
}

QString certificateLeftMessage(const QString& rgm, const QVariant& transferDate, const QString& year) {
  return leftMessage(rgm, transferDate, year, kCertificate);
}

namespace {

// "Ensino Fundamental (9S)": a course and the série that concludes it in the unit.
QString courseAndEnd(const core::SchoolSeries& series, uxa::core::Course course) {
  // Takes the first série of the unit that belongs to `course` and asks for that course's end
  // série. For example, the result might be "Ensino Fundamental (9S)". Without such a série, only
  // the course word is returned.
  QString end;
  for (const core::SchoolSerie& s : series.rows())
    if (uxa::core::courseOf(s.code) == course) {
      end = series.courseEnd(s.code).code;
      break;
    }
  const QString name = uxa::core::courseWord(course, uxa::core::CourseStyle::Title);
  return end.isEmpty() ? name : name + QStringLiteral(" (") + end + QLatin1Char(')');
}

}  // namespace

QString certificateSerieMessage(const core::SchoolSeries& series, const QString& serie) {
  const core::SchoolSerie end = certificateSerie(series, serie);
  // A série of a course that ends elsewhere in the unit is pointed to the ending série. Anything
  // else gets the general prompt naming both courses' ends.
  if (end.known() && end.code != serie) {
    const QString course = uxa::core::courseWord(uxa::core::courseOf(serie), uxa::core::CourseStyle::Title);
    return QStringLiteral("Certificado de conclusão do %1: nesta unidade o curso se conclui na série %2; o certificado "
                          "é da série %2, não da série %3.")
        .arg(course, end.code, serie);
  }
  return QStringLiteral("Certificado de conclusão: escolha a série que conclui o %1 ou o %2.")
      .arg(courseAndEnd(series, uxa::core::Course::Fundamental), courseAndEnd(series, uxa::core::Course::Medio));
}

bool readCertificates(const uxa::core::Scope& scope, const Selection& selection, CertificateModel model,
                      const CertificateDetails& details, CertificateRun* run, QString* error) {
  *run = CertificateRun();
  run->model = model;
  run->details = details;
  QList<uxa::roster::RosterPupil> pupils;
  core::SchoolSeries series;
  const QStringList columns{QStringLiteral("A.ALUNUMRG"), QStringLiteral("A.ALUDATRG"), QStringLiteral("A.ALUTIPNAT"),
                            QStringLiteral("A.ALUDATNAS"), QStringLiteral("A.ALUTIPMAT")};
  // The registration number and date, the birthplace, the birth date and the enrolment type are
  // read along with the conclusion columns.
  if (!readPaperSchool(scope, &run->school, error) || !core::readSchoolSeries(scope, &series, error) ||
      !readPaperPupils(scope, selection, columns + YearConclusions::columns(), false, &pupils, error))
    return false;
  // The certificate's line for the school's name holds 40 characters.
  run->school.name = run->school.name.left(40);
  // The front page follows the série chosen, or the pupil's for a student number.
  const QString serie = selection.choice == Choice::Rgm ? (pupils.isEmpty() ? QString() : pupils.first().serie)
                                                        : selection.serie;
  run->front = certificatePage(series, serie);
  // Only the front page (page 1) needs a course. An empty selection passes this check, and
  // certificateDocument then returns an empty printable.
  if (details.page == 1 && run->front == CertificatePage::None && !pupils.isEmpty()) {
    if (error) *error = certificateSerieMessage(series, serie);
    return false;
  }
  // The phrase naming the concluded série is worked out once and shared by every certificate of
  // the run.
  const QString concluding = certificateSeriePhrase(series.find(serie));
  // A whole série leaves out the pupils registered as transferred; a
  // pupil without a type is a regular one.
  if (model == CertificateModel::Standard && selection.choice == Choice::Serie)
    pupils.removeIf([](const uxa::roster::RosterPupil& p) {
      return p.text(QStringLiteral("A.ALUTIPMAT")) == QLatin1String("T");
    });
  // Only a pupil who concluded the year is certified.
  if (!concludedPupils(scope, selection, kCertificate, &pupils, error)) return false;
  for (const uxa::roster::RosterPupil& p : pupils) {
    CertificateFields f;
    f.escola = run->school.name;
    f.nome = p.nome;
    f.rg = p.text(QStringLiteral("A.ALUNUMRG"));
    // For an RGM choice the issue date typed on the form is used. For a série, it is the
    // registration date stored for each pupil.
    f.expedido = selection.choice == Choice::Rgm ? details.expedido : dateText(p.value(QStringLiteral("A.ALUDATRG")));
    f.orgao1 = details.orgao1;
    f.orgao2 = details.orgao2;
    f.natural = p.text(QStringLiteral("A.ALUTIPNAT"));
    f.nascimento = dateText(p.value(QStringLiteral("A.ALUDATNAS")));
    f.ano = scope.year;
    f.serie = concluding;
    run->pupils.append(f);
  }
  return true;
}

namespace {

// The landscape A4 width of 297, less the two 10 margins.
constexpr double kLandWidth = 277;

class CertificateReport {
 public:
  CertificateReport(const CertificateRun& run, const QDate& printDate) : run_(run) {
    paper_ = paperReport(run.pupils.size(), PageSetup::a4(Orientation::Landscape, Margins{10, 10, 10, 10}), 188,
                         printDate, QStringLiteral("Arial"), 12);
    Band* band = paper_.page;
    // Page 2 builds the back with the record of registration. Any other page value builds the
    // front.
    if (run.details.page == 2) {
      buildBack(band);
    } else {
      buildFront(band, printDate);
    }
  }
  PaperReport paper_;

 private:
  void buildBack(Band* band) {
    // The frame covers the whole 277 by 188 band, with a 0.5 line.
    band->addFrame(QStringLiteral("QRShapeTermo"), QRectF(0, 0, kLandWidth, 188), 0.5);
    Memo* termo = uxa::core::print::addParagraph(
        band, QStringLiteral("qrtermo"), QRectF(30, 50, kLandWidth - 60, 30),
        certificateTermo(run_.details.termo, run_.details.livro, run_.details.pagina, run_.details.data), 13);
    (void)termo;
    uxa::core::print::addSignature(band, QStringLiteral("QRSecretaria"), QRectF(30, 140, 90, 6),
                                   QStringLiteral("Secretária"));
    // At x = 277 − 120 = 157 and 90 wide, this signature ends 30 from the right edge, mirroring
    // the one at x = 30.
    uxa::core::print::addSignature(band, QStringLiteral("QRDiretora"), QRectF(kLandWidth - 120, 140, 90, 6),
                                   QStringLiteral("Diretora"));
  }

  void buildFront(Band* band, const QDate& printDate) {
    const bool medio = run_.front == CertificatePage::Medio;
    const bool tavro = run_.model == CertificateModel::Tavro;
    QList<uxa::core::print::HeadingLine> lines;
    // The lines stack downward from `y`. Without the government lines the body starts at 7 + 12 +
    // 11 + 16 = 46, and with them at 58.
    double y = 0;
    if (tavro) {
      for (const char* l : {"Governo do Estado de São Paulo", "Secretaria de Estado da Educação"}) {
        lines.append({QStringLiteral("QRGoverno%1").arg(lines.size() + 1), QRectF(0, y, kLandWidth, 6),
                      QString::fromUtf8(l), 12, true});
        y += 6;
      }
      // For the Tavro model only, the logo is placed at both upper corners, 22 square, when the
      // school has one.
      if (!run_.school.logo.isNull()) {
        band->addImage(QStringLiteral("QRlogo1"), QRectF(0, 0, 22, 22), run_.school.logo);
        band->addImage(QStringLiteral("QRlogo2"), QRectF(kLandWidth - 22, 0, 22, 22), run_.school.logo);
      }
    }
    lines.append({QStringLiteral("QRescola"), QRectF(0, y, kLandWidth, 7), run_.school.name, 14, true});
    y += 7;
    lines.append({QStringLiteral("QREndereco"), QRectF(0, y, kLandWidth, 5), run_.school.address.join(QStringLiteral(" - ")),
                  9, false});
    // The address line is 5 high, but the next line starts 12 lower, which leaves a gap before the
    // republic's name.
    y += 12;
    lines.append({QStringLiteral("QRRepublica"), QRectF(0, y, kLandWidth, 9),
                  QStringLiteral("República Federativa do Brasil"), 18, true});
    y += 11;
    lines.append({QStringLiteral("QRCertificado"), QRectF(0, y, kLandWidth, 8),
                  medio ? QStringLiteral("Certificado de Conclusão do Curso de Ensino Médio")
                        : QStringLiteral("Certificado de Conclusão do Curso de Ensino Fundamental"),
                  16, true});
    y += 16;
    uxa::core::print::addHeadingLines(band, lines);
    const QRectF body(20, y, kLandWidth - 40, 70);
    // Only the Tavro Ensino Médio front uses rich text in 16 pt Monotype Corsiva, justified. Every
    // other front uses a plain 13 pt paragraph.
    if (medio && tavro) {
      rich_ = band->addRichText(QStringLiteral("QRRichText1"), body);
      QFont corsiva(QStringLiteral("Monotype Corsiva"));
      corsiva.setPointSizeF(16);
      rich_->document()->setDefaultFont(corsiva);
    } else {
      text_ = uxa::core::print::addParagraph(band, QStringLiteral("QRMemoCertifica"), body, QString(), 13);
    }
    // The date line sits 78 below the body's top, 8 under the 70-high body.
    Label* date = band->addLabel(QStringLiteral("QRData"), QRectF(0, y + 78, kLandWidth - 20, 6),
                                 certificateDateLine(run_.details.dataLinha, run_.school.city, printDate));
    date->setAlignment(Qt::AlignRight | Qt::AlignTop);
    date->setFontSize(12);
    uxa::core::print::addSignature(band, QStringLiteral("QRDiretora"), QRectF(30, 175, 90, 6),
                                   QStringLiteral("Diretora"));
    uxa::core::print::addSignature(band, QStringLiteral("QRSecretaria"), QRectF(kLandWidth - 120, 175, 90, 6),
                                   QStringLiteral("Secretária"));
    // Exactly one of `rich_` and `text_` is set by the branch above, and the callback fills that
    // one for each row.
    band->setBeforePrint([this, medio, tavro](BandEvent& e) {
      const CertificateFields& f = run_.pupils.at(e.masterRow);
      if (rich_) {
        fillJustified(rich_->document(), certificateMedioTavroText(f));
      } else {
        text_->setText(medio ? certificateMedioText(f) : certificateFundamentalText(f));
      }
      (void)tavro;
    });
  }

  CertificateRun run_;
  Memo* text_ = nullptr;
  RichText* rich_ = nullptr;

 public:
  // The text as one paragraph justified on both margins.
  static void fillJustified(QTextDocument* doc, const QString& text) {
    // setPlainText replaces the whole previous pupil's text. Selecting the document then justifies
    // every block, including any block made by a line break in the text.
    doc->setPlainText(text);
    QTextCursor cursor(doc);
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setAlignment(Qt::AlignJustify);
    cursor.mergeBlockFormat(format);
  }
};

}  // namespace

Printable certificateDocument(const CertificateRun& run, const QDate& printDate) {
  // This matches readCertificates, which lets a front page with no course through only when no
  // pupil was read. In that case no report is built and an empty printable is returned.
  if (run.details.page == 1 && run.front == CertificatePage::None) return Printable();
  auto doc = std::make_shared<CertificateReport>(run, printDate);
  Printable out = Printable::banded(doc->paper_.report, doc);
  out.setTitle(QStringLiteral("Certificado"))
      .setPreviewName(QStringLiteral("PreviewCertificado"))
      .setDocumentName(QStringLiteral("certificado"));
  return out;
}

}  // namespace uxa::documents
