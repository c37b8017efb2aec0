/*
 * Builds the simple class lists as Printables. Each list turns ListRows into a VectorRowSource,
 * usually through pupilRows with an optional row filter and a callback that adds extra fields,
 * CLASSE among them. It then fills a PupilListLayout (page, columns, font, row height, foot) and
 * passes both to pupilList. Some lists add drawing per detail row through decorate, or patch bands
 * and labels of the built report afterwards. The free helpers shiftText, colourText, rgColumn,
 * isNewPupil and monthLine turn pupil codes into the texts these lists print.
 */
#include "lists/classlists.h"

#include <QSet>

#include "core/school/calendar.h"
#include "core/school/unit.h"
#include "core/textroutines.h"
#include "lists/pupillist.h"
#include "platform/report/report.h"

namespace uxa::lists {

using namespace uxa::report;
using uxa::core::print::Column;
using uxa::core::print::ColumnTable;
using uxa::core::print::Printable;

QString ListRows::option(const char* key, const QString& fallback) const {
  // A key missing from options gives the fallback; a key present with an empty value gives that
  // empty text, not the fallback.
  const QVariant v = options.value(QLatin1String(key));
  return v.isValid() ? v.toString() : fallback;
}

// A missing key reads as an invalid QVariant, whose toBool is false, so an option never sent
// counts as unticked.
bool ListRows::ticked(const char* key) const { return options.value(QLatin1String(key)).toBool(); }

QString shiftText(const QString& periodo, ShiftWords words) {
  // Only the exact codes "M", "V" and "N" match; CapsEvening and Title have no word for "N", and
  // any other code gives an empty string in every word set.
  const bool m = periodo == QLatin1String("M"), v = periodo == QLatin1String("V"), n = periodo == QLatin1String("N");
  switch (words) {
    case ShiftWords::Caps:
      return m ? QStringLiteral("MATUTINO") : v ? QStringLiteral("TARDE") : n ? QStringLiteral("NOITE") : QString();
    case ShiftWords::CapsEvening:
      return m ? QStringLiteral("MATUTINO") : v ? QStringLiteral("VESPERTINO") : QString();
    case ShiftWords::Short:
      return m ? QStringLiteral("Manhã") : v ? QStringLiteral("Tarde") : n ? QStringLiteral("Noite") : QString();
    case ShiftWords::Morning:
      return m ? QStringLiteral("MANHÃ") : v ? QStringLiteral("TARDE") : n ? QStringLiteral("NOITE") : QString();
    case ShiftWords::Title:
      return m ? QStringLiteral("Matutino") : v ? QStringLiteral("Vespertino") : QString();
  }
  // Reached only when words holds a value outside the enumerators handled above.
  return QString();
}

QString colourText(const QString& code) {
  static const char* const kColours[] = {"Br", "Pr", "In", "Pa", "Am", "Nd"};
  bool ok = false;
  // The trimmed code must be a single character from 1 to 6: " 3" gives kColours[2], while "03"
  // fails the size check and "7" the range check, both printing blank.
  const int n = code.trimmed().toInt(&ok);
  return ok && n >= 1 && n <= 6 && code.trimmed().size() == 1 ? QLatin1String(kColours[n - 1]) : QString();
}

QString rgColumn(const ListPupil& pupil, const QString& heading) {
  // The fallback to certidao happens only when the RG is blank after trimming; a non-blank RG is
  // returned untrimmed.
  if (heading == QLatin1String("RG")) return pupil.rg.trimmed().isEmpty() ? pupil.certidao : pupil.rg;
  if (heading == QLatin1String("RA")) return pupil.ra;
  return QString();
}

bool isNewPupil(const ListPupil& pupil, const QList<Enrolment>& previousYear) {
  // A linear scan matching on rgm alone, so each pupil costs one pass over the previous year's
  // enrolments; an empty previous list makes every pupil new.
  for (const Enrolment& e : previousYear)
    if (e.rgm == pupil.rgm) return false;
  return true;
}

QString monthLine(const QString& month) {
  bool ok = false;
  const int n = month.toInt(&ok);
  // Exactly two digits are needed: "03" gives monthName(3) in capitals, while "3" and "13" both
  // give an empty string.
  if (!ok || n < 1 || n > 12 || month.size() != 2) return QString();
  return QStringLiteral("Mês : ") + uxa::core::monthName(n, uxa::core::LetterCase::Capitals);
}

namespace {

Column col(const char* title, const char* field, double width, Qt::Alignment align = Qt::AlignLeft) {
  return Column{QString::fromUtf8(title), QLatin1String(field), width, align};
}

// Name and subtitle are read as UTF-8 so accented captions survive; the preview name is Latin-1.
PupilListLayout classList(const char* name, const char* preview, const ListRows& rows, const char* subtitle = "") {
  return listLayout(QString::fromUtf8(name), QLatin1String(preview), rows, QString::fromUtf8(subtitle));
}

// Empty boxes across the detail line from `left` (the teacher's marks).
void boxes(Band* detail, double left, double right, int count, double height) {
  // Each of the count boxes takes an equal share of the span: a span of 100 with 20 boxes gives
  // frames 5 wide at left, left + 5, and so on. The callers here pass 10 or 20, never zero.
  const double w = (right - left) / count;
  for (int i = 0; i < count; ++i)
    detail->addFrame(QStringLiteral("QRShape%1").arg(i + 1), QRectF(left + i * w, 0, w, height), 0.2);
}

// Row filter for lists that leave transferred pupils out entirely, as emailList does.
bool notTransferred(const ListPupil& p) { return !p.transferido(); }

}  // namespace

// The class roll: every pupil with "Transf" beside the transferred, and the
// count of the pupils not transferred at the foot of the class.
Printable classRoll(const ListRows& rows, const QDate& printDate) {
  // The option's text is both the column heading and the key rgColumn is called with; only "RG" or
  // "RA" select a value, so any other heading, the default "R.G." included, prints the column
  // blank.
  const QString heading = rows.option("rgra", QStringLiteral("R.G."));
  auto source = pupilRows(rows.pupils, {}, [&](const ListPupil& p, QVariantMap& f) {
    f.insert(QStringLiteral("COR"), colourText(p.cor));
    f.insert(QStringLiteral("RGRA"), rgColumn(p, heading));
    f.insert(QStringLiteral("CPF"), p.cpf);
    // True for every pupil still in the class, false for the transferred.
    f.insert(QStringLiteral("CONTA"), !p.transferido());
    f.insert(QStringLiteral("CLASSE"), QStringLiteral("GRAU: %1   SÉRIE: %2   TURMA: %3   Ano: %4")
                                           .arg(uxa::core::nomeCurso(p.serie), p.serieImpressa(), p.turma, rows.year));
  });
  PupilListLayout s = classList("Lista de Classe", "QR_cla", rows);
  s.page = PageSetup::letter();
  s.gap = 1.5;
  s.columns = {col("RGM", "RGM", 11), col("Cor", "COR", 6), col("Nº", "CHAMADA", 6), col("NOME DO ALUNO", "NOME", 0),
               col("SEXO", "SEXO", 9, Qt::AlignHCenter)};
  // The five fixed columns plus the RG/RA and TRANSF columns make seven; each ticked option adds
  // one, so two or three ticks push the count past 8 and lower the font to 8.
  if (rows.ticked("nascimento")) s.columns << col("NASC.", "NASC", 16);
  if (rows.ticked("matricula")) s.columns << col("DT MATR.", "MATR", 16);
  s.columns << Column{heading, QStringLiteral("RGRA"), 22, Qt::AlignLeft};
  if (rows.ticked("cpf")) s.columns << col("", "CPF", 21);
  s.columns << col("", "TRANSF", 10);
  // Every column switched on leaves the name too little room at 9 points.
  if (s.columns.size() > 8) s.fontSize = 8;
  s.totalCaption = QStringLiteral("TOTAL DE ALUNOS:");
  return pupilList(s, source, printDate);
}

Printable gradeCurricular(const ListRows& rows, const QDate& printDate) {
  // One row per grid entry, in the order of rows.grid; no pupil data is involved.
  auto source = std::make_shared<VectorRowSource>();
  for (const GridRow& g : rows.grid)
    source->addRow(QVariantMap{
        {QStringLiteral("SERIE"), g.serie},
        {QStringLiteral("TURMA"), g.turma},
        {QStringLiteral("MATERIA"), g.materia},
        {QStringLiteral("DESCRICAO"), g.materiaNome},
        {QStringLiteral("CARGA"), g.cargaHoraria},
        {QStringLiteral("PROFESSOR"), g.professor},
        {QStringLiteral("PROFNOME"), g.professorNome},
        {QStringLiteral("CLASSE"), QStringLiteral("ANO LETIVO: %1   SÉRIE: %2   TURMA %3   GRAU: %4")
                                       .arg(g.ano, g.serieNome, g.turma, uxa::core::nomeCurso(g.serie))}});
  PupilListLayout s = classList("Grade Curricular", "QR_grade", rows);
  s.columns = {col("", "MATERIA", 10), col("Disciplina", "DESCRICAO", 70), col("Carga / Horária", "CARGA", 25, Qt::AlignRight),
               col("", "PROFESSOR", 10), col("Professor", "PROFNOME", 0)};
  return pupilList(s, source, printDate);
}

Printable transferredPupils(const ListRows& rows, const QDate& printDate) {
  auto source = pupilRows(rows.pupils, {}, [&](const ListPupil& p, QVariantMap& f) {
    f.insert(QStringLiteral("CLASSEDE"), p.serieNome + QLatin1Char(' ') + p.turma);
    f.insert(QStringLiteral("SAIDA"), p.transferencia);
    f.insert(QStringLiteral("CLASSE"), QStringLiteral("Ano Letivo:") + rows.year);
  });
  // The last argument is printed as the list's subtitle, the first as its name.
  PupilListLayout s = classList("Alunos Transferidos", "qr_tran", rows, "RELAÇÃO DE ALUNOS TRANSFERIDOS");
  s.page = PageSetup::letter();
  s.byClass = false;
  s.columns = {col("RGM", "RGM", 12),        col("Nº", "CHAMADA", 7),   col("NOME DO ALUNO", "NOME", 0),
               col("CLASSE", "CLASSEDE", 30), col("SEXO", "SEXO", 9, Qt::AlignHCenter), col("ENTRADA", "MATR", 20),
               col("SAÍDA", "SAIDA", 20)};
  s.totalCaption = QStringLiteral("TOTAL  DE ALUNOS:");
  return pupilList(s, source, printDate);
}

// The provisional diary: the heading of the class with the teacher and the
// subject to fill in, and empty boxes for the marks of the month.
Printable provisionalDiary(const ListRows& rows, const QDate& printDate) {
  auto source = pupilRows(rows.pupils, {}, [&](const ListPupil& p, QVariantMap& f) {
    f.insert(QStringLiteral("CLASSE"),
             QStringLiteral("PERÍODO: %1   CURSO: %2   %3   TURMA %4   ANO LETIVO %5   %6º BIMESTRE DE %7")
                 .arg(shiftText(p.periodo, ShiftWords::Caps), uxa::core::nomeCurso(p.serie), p.serieNome, p.turma,
                      p.ano, rows.bimestre, rows.year));
  });
  PupilListLayout s = classList("Diário Provisório", "qr_diap", rows,
                         "PROFESSOR: ___________________________   MATÉRIA: _____________________");
  s.columns = {col("Nº ", "RGM", 12), col("ALUNO: ", "NOME", 70), col("MÊS", "MES", 0)};
  // The 20 mark boxes fill the MES column, from its left edge to the next column's edge less the
  // gap.
  s.decorate = [](Band* detail, const ColumnTable& table) { boxes(detail, table.x(2), table.x(3) - table.gapMm, 20, 6); };
  s.decorateFoot = [](Band* foot) {
    foot->setHeight(10);
    foot->addLabel(QStringLiteral("QRLabel20"), QRectF(0, 3, 190, 5),
                   QStringLiteral("Os alunos que não constarem nesta lista, favor mandá-los para a secretaria."));
  };
  // The header band exists only once pupilList has built the report, so its event is attached
  // afterwards; without a band named PageHeaderBand1 nothing changes.
  Printable doc = pupilList(s, source, printDate);
  // The diary leaves out the heading of a page whose first pupil is transferred.
  if (Band* header = doc.report()->band(QStringLiteral("PageHeaderBand1"))) {
    RowSource* master = doc.report()->master();
    // The event reads the master's current row when the header is about to print, and suppresses
    // it when that row's TIPO text is "T".
    header->setBeforePrint([master](BandEvent& e) { e.print = master->text(QStringLiteral("TIPO")) != QLatin1String("T"); });
  }
  return doc;
}

Printable squaredList(const ListRows& rows, const QDate& printDate) {
  auto source = pupilRows(rows.pupils, {});
  PupilListLayout s = classList("Quadriculada", "qr_quad", rows);
  s.columns = {col("RGM", "RGM", 12), col("Nº", "CHAMADA", 7), col("NOME DO ALUNO", "NOME", 65),
               col("", "TRANSF", 12), col("", "QUAD", 0)};
  // Ten boxes fill the QUAD column, the fifth, up to the next column's edge less the gap.
  s.decorate = [](Band* detail, const ColumnTable& table) { boxes(detail, table.x(4), table.x(5) - table.gapMm, 10, 6); };
  return pupilList(s, source, printDate);
}

Printable signatureList(const ListRows& rows, const QDate& printDate) {
  auto source = pupilRows(rows.pupils, {}, [](const ListPupil& p, QVariantMap& f) {
    // Only transferred pupils get the word; the others' TRANSF cell is blanked for this list.
    f.insert(QStringLiteral("TRANSF"), p.transferido() ? QStringLiteral("Transferido ") : QString());
  });
  PupilListLayout s = classList("Assinatura dos Responsáveis", "QR_linha", rows);
  // The taller row gives room for the signature line drawn at height 6 inside it.
  s.rowHeight = 8;
  s.columns = {col("RGM", "RGM", 12), col("Nº", "CHAMADA", 7), col("NOME DO ALUNO", "NOME", 70),
               col("", "TRANSF", 20), col("ASS. DO RESPONSÁVEL", "ASS", 0)};
  s.decorate = [](Band* detail, const ColumnTable& table) {
    // The line runs under the ASS column only, from its left edge to the next column's edge less
    // the gap.
    detail->addLine(QStringLiteral("QRLinhaAss"), QPointF(table.x(4), 6), QPointF(table.x(5) - table.gapMm, 6));
  };
  return pupilList(s, source, printDate);
}

Printable provisionalList(const ListRows& rows, const QDate& printDate) {
  auto source = pupilRows(rows.pupils, {}, [&](const ListPupil& p, QVariantMap& f) {
    f.insert(QStringLiteral("CLASSE"), QStringLiteral("PERÍODO: %1   CURSO: %2   %3   TURMA %4   ANO LETIVO %5")
                                           .arg(shiftText(p.periodo, ShiftWords::CapsEvening),
                                                uxa::core::nomeCurso(p.serie), p.serieNome, p.turma, p.ano));
  });
  PupilListLayout s = classList("Provisória de Alunos", "ujo_qrprov", rows);
  // A single column: the name alone, under the class heading CLASSE.
  s.columns = {col("ALUNO: ", "NOME", 0)};
  return pupilList(s, source, printDate);
}

Printable telephoneList(const ListRows& rows, const QDate& printDate) {
  auto source = pupilRows(rows.pupils, {}, [&](const ListPupil& p, QVariantMap& f) {
    f.insert(QStringLiteral("TEL"), p.telefone);
    // The name, and the telephone on a line of its own.
    f.insert(QStringLiteral("PAI"), p.pai + QLatin1Char('\n') + p.telefonePai);
    f.insert(QStringLiteral("MAE"), p.mae + QLatin1Char('\n') + p.telefoneMae);
    f.insert(QStringLiteral("CLASSE"), QStringLiteral("Ano Letivo %1   Ensino %2   Série %3   Turma %4   Turno %5")
                                           .arg(p.ano, uxa::core::nomeCurso(p.serie), p.serieImpressa(), p.turma,
                                                shiftText(p.periodo, ShiftWords::Short)));
  });
  // The heading's school line stays blank: the window gives this list only the logo.
  ListRows blank = rows;
  // The copy keeps the caller's rows intact; only this list's layout sees the empty school.
  blank.school.clear();
  PupilListLayout s = classList("Telefones", "QR_fone", blank, "RELAÇÃO DE TELEFONES");
  s.columns = {col("RGM", "RGM", 11), col("Nº", "CHAMADA", 6), col("NOME DO ALUNO", "NOME", 50),
               col("TELEFONE", "TEL", 22), col("PAI", "PAI", 47), col("MÃE", "MAE", 0)};
  // Each PAI and MAE cell holds two lines, the name and the telephone, within a 9-unit row at 8
  // points.
  s.fontSize = 8;
  s.rowHeight = 9;
  return pupilList(s, source, printDate);
}

// The new pupils: those without an enrolment of the previous year; the
// transferred among them are not listed, and the total counts the pupils listed.
Printable newPupils(const ListRows& rows, const QDate& printDate) {
  // The transferred check runs first, so the scan of the previous year is skipped for them.
  auto source = pupilRows(rows.pupils, [&](const ListPupil& p) { return !p.transferido() && isNewPupil(p, rows.previous); },
                          [&](const ListPupil& p, QVariantMap& f) {
                            f.insert(QStringLiteral("RG"), p.rg);
                            f.insert(QStringLiteral("CLASSE"), QStringLiteral("Ano: ") + p.ano);
                          });
  PupilListLayout s = classList("Alunos Novos", "QR_alu_novos", rows, "Relação de Alunos Novos");
  s.byClass = false;
  s.columns = {col("RGM", "RGM", 12),  col("", "SERIE", 7),      col("Nº", "CHAMADA", 7), col("NOME DO ALUNO", "NOME", 0),
               col("SEXO", "SEXO", 9, Qt::AlignHCenter), col("NASC.", "NASC", 18), col("DT MATR.", "MATR", 18),
               col("R.G.", "RG", 25)};
  s.totalCaption = QStringLiteral("TOTAL DE ALUNOS:");
  return pupilList(s, source, printDate);
}

// The siblings: the pupils whose guardian has two or more pupils in the year.
Printable siblingList(const ListRows& rows, const QDate& printDate) {
  auto source = std::make_shared<VectorRowSource>();
  for (const SiblingRow& r : rows.siblings) {
    // A guardian with fewer than two pupils in the year gives no row; the remaining rows keep the
    // order of rows.siblings.
    if (r.irmaos < 2) continue;
    // When noveAnos is "S" the second série name is printed in place of the first.
    const QString serie = (r.noveAnos == QLatin1String("S") ? r.serieNome2 : r.serieNome) + QStringLiteral(" - ") +
                          uxa::core::nomeCurso(r.serie);
    source->addRow(QVariantMap{{QStringLiteral("RESP"), r.responsavel},
                               {QStringLiteral("RGM"), r.rgm},
                               {QStringLiteral("NOME"), r.nome},
                               {QStringLiteral("SERIENOME"), serie},
                               {QStringLiteral("CLASSE"), QString()}});
  }
  PupilListLayout s = classList("Irmãos", "QR_irmaos", rows, "Relação de irmãos");
  s.byClass = false;
  s.columns = {col("Resp.", "RESP", 14), col("RGM", "RGM", 14), col("NOME DO ALUNO", "NOME", 0),
               col("Serie", "SERIENOME", 55)};
  return pupilList(s, source, printDate);
}

namespace {

// subtitle serves as both the list's name and subtitle; second and third head the DESCRICAO and
// TIPO columns; fourth decides whether QUARTA carries the register's value.
Printable registerList(const ListRows& rows, const QDate& printDate, const char* subtitle, const char* second,
                       const char* third, bool fourth) {
  auto source = std::make_shared<VectorRowSource>();
  for (const RegisterRow& r : rows.registers)
    source->addRow(QVariantMap{{QStringLiteral("CODIGO"), r.codigo},
                               {QStringLiteral("DESCRICAO"), r.descricao},
                               {QStringLiteral("TIPO"), r.tipo},
                               {QStringLiteral("QUARTA"), fourth ? r.quarta : QString()},
                               {QStringLiteral("CLASSE"), QString()}});
  PupilListLayout s = classList(subtitle, "QR_listas", rows, subtitle);
  s.byClass = false;
  s.columns = {col("CÓDIGO", "CODIGO", 18), col(second, "DESCRICAO", 0), col(third, "TIPO", 30), col("", "QUARTA", 20)};
  Printable doc = pupilList(s, source, printDate);
  // The registers' own captions of the date and the page number.
  Report* report = doc.report();
  // Finds the caption label and the value element by name and does nothing unless both exist; the
  // caption gets the new text and left edge at the same height, and the value is moved to one unit
  // past the caption's right edge.
  const auto relabel = [report](const char* label, const char* field, double x, double width, const char* text) {
    Label* caption = report->label(QLatin1String(label));
    Element* value = report->element(QLatin1String(field));
    if (!caption || !value) return;
    caption->setText(QString::fromUtf8(text));
    caption->setRect(QRectF(x, caption->rect().top(), width, caption->rect().height()));
    value->moveTo(QPointF(x + width + 1, value->rect().top()));
  };
  // The page caption's left edge is read before relabel moves it: at 160 the caption becomes 148
  // to 170 and QRSysPag moves to 171. A missing caption gives 0, and relabel then returns without
  // change.
  const double pageX = report->label(QStringLiteral("QRLabelPag")) ? report->label(QStringLiteral("QRLabelPag"))->rect().left() : 0;
  relabel("QRLabelData", "QRSysData", 0, 20, "Data Emis.:");
  relabel("QRLabelPag", "QRSysPag", pageX - 12, 22, "Página  Nº:");
  return doc;
}

}  // namespace

Printable subjectRegister(const ListRows& rows, const QDate& printDate) {
  return registerList(rows, printDate, "Lista de Disciplinas", "DESCRIÇÃO", "TIPO", true);
}

Printable teacherRegister(const ListRows& rows, const QDate& printDate) {
  return registerList(rows, printDate, "Lista de Professores", "NOME", " RG ", false);
}

Printable emailList(const ListRows& rows, const QDate& printDate) {
  // notTransferred leaves the transferred out; the header's count therefore covers only listed
  // pupils.
  auto source = pupilRows(rows.pupils, notTransferred, [&](const ListPupil& p, QVariantMap& f) {
    f.insert(QStringLiteral("EMAIL"), p.email);
    f.insert(QStringLiteral("EMAILS"), QStringLiteral("Pai: %1\nMãe: %2\nFinanc.: %3")
                                           .arg(p.emailPai, p.emailMae, p.emailFinanceiro));
    f.insert(QStringLiteral("CLASSE"), QStringLiteral("GRAU: %1   SÉRIE: %2   TURMA: %3   Ano: %4")
                                           .arg(uxa::core::nomeCurso(p.serie), p.serieImpressa(), p.turma, rows.year));
  });
  PupilListLayout s = classList("Email", "QR_email", rows);
  s.page = PageSetup::letter();
  // The 19-unit row holds the three-line e-mail block added below, which ends at 5.5 + 13 = 18.5.
  s.rowHeight = 19;
  s.columns = {col("RGM", "RGM", 12), col("Nº", "CHAMADA", 7), col("NOME DO ALUNO", "NOME", 70), col("Emails", "EMAIL", 0)};
  s.decorate = [](Band* detail, const ColumnTable& table) {
    // The block starts under the Emails column's left edge, below the pupil's own e-mail on the
    // first line, and wraps at 8 points.
    DataLabel* mails = detail->addDataLabel(QStringLiteral("QREmails"), QRectF(table.x(3), 5.5, 90, 13), QStringLiteral("EMAILS"));
    mails->setWordWrap(true);
    mails->setFontSize(8);
  };
  return pupilList(s, source, printDate);
}

// The birthdays of a month: the pupils not transferred born in that month.
Printable birthdayList(const ListRows& rows, const QDate& printDate) {
  // The month must be two digits; without an option January is listed.
  const QString month = rows.option("mes", QStringLiteral("01"));
  auto source = pupilRows(
      rows.pupils,
      [&](const ListPupil& p) {
        // The birth month is zero-padded before comparing, so a pupil born in month 3 matches
        // "03"; a month text like "3" never matches anybody.
        return !p.transferido() && p.nascimento.isValid() &&
               QStringLiteral("%1").arg(p.nascimento.month(), 2, 10, QLatin1Char('0')) == month;
      },
      [&](const ListPupil& p, QVariantMap& f) {
        // With noveAnos "S" the course shows the second série name and the turma; otherwise the
        // first série name without the turma.
        f.insert(QStringLiteral("CURSO"), p.noveAnos == QLatin1String("S")
                                              ? p.serieNome2 + QStringLiteral(" - ") + p.turma + QStringLiteral(" - ") +
                                                    uxa::core::nomeCursoAbrev(p.serie)
                                              : p.serieNome + QStringLiteral(" - ") + uxa::core::nomeCursoAbrev(p.serie));
        f.insert(QStringLiteral("CLASSE"), QStringLiteral("Ano: %1   %2").arg(rows.year, monthLine(month)));
      });
  // A month without birthdays prints its headings alone.
  if (source->rowCount() == 0)
    source->addRow(QVariantMap{{QStringLiteral("CLASSE"), QStringLiteral("Ano: %1   %2").arg(rows.year, monthLine(month))}});
  PupilListLayout s = classList("Aniversário", "QR_ani", rows, "A n i v e r s a r i a n t e s  ");
  s.page = PageSetup::letter();
  s.byClass = false;
  s.columns = {col("RGM", "RGM", 12), col("NOME DO ALUNO", "NOME", 0), col("SEXO", "SEXO", 9, Qt::AlignHCenter),
               col("NASC.", "NASC", 18), col("Curso", "CURSO", 50)};
  return pupilList(s, source, printDate);
}

Printable parentsList(const ListRows& rows, const QDate& printDate) {
  const QString which = rows.option("pais", QStringLiteral("1"));
  auto source = pupilRows(rows.pupils, {}, [&](const ListPupil& p, QVariantMap& f) {
    // "2" prints the mother, "3" father and mother joined by " - ", and anything else, the default
    // "1" included, the father.
    f.insert(QStringLiteral("PAIS"), which == QLatin1String("2")   ? p.mae
                                     : which == QLatin1String("3") ? p.pai + QStringLiteral(" - ") + p.mae
                                                                   : p.pai);
    f.insert(QStringLiteral("CLASSE"), QStringLiteral("Ano Letivo %1   Ensino %2   Série %3   Turma %4   Turno %5")
                                           .arg(p.ano, uxa::core::nomeCurso(p.serie), p.serieImpressa(), p.turma,
                                                shiftText(p.periodo, ShiftWords::Short)));
  });
  ListRows blank = rows;
  // As in the telephone list, the copy blanks the heading's school line without touching the
  // caller's rows.
  blank.school.clear();
  PupilListLayout s = classList("Pais", "QR_res_nom", blank, "RELAÇÃO DOS PAIS");
  s.columns = {col("", "RGM", 12), col("Aluno", "NOME", 70), col("Nº", "CHAMADA", 7), col("Pais", "PAIS", 0)};
  return pupilList(s, source, printDate);
}

}  // namespace uxa::lists
