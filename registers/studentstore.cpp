#include "registers/studentstore.h"

#include <QDateTime>
#include <QMap>
#include <QMetaType>

#include "core/codelengths.h"
#include "core/fieldmessages.h"
#include "core/numbers.h"
#include "core/school/series.h"
#include "core/textfiles.h"
#include "core/values.h"
#include "platform/db/errors.h"
#include "platform/db/rowset.h"
#include "platform/db/save.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"

namespace uxa::registers {

using uxa::db::execute;
using uxa::db::scalar;
using uxa::db::upsert;

QStringList alunoColumns() {
  return {QStringLiteral("ALUNOMALU"), QStringLiteral("ALUTIPCOR"), QStringLiteral("ALUNUM9S"),
          QStringLiteral("ALUTIPSEX"), QStringLiteral("ALUTIPNAC"), QStringLiteral("ALUTIPNAT"),
          QStringLiteral("ALUTIPEST"), QStringLiteral("ALUDATNAS"), QStringLiteral("ALUDATMAT"),
          QStringLiteral("ALUDATRG"),  QStringLiteral("ALUNUMRG"),  QStringLiteral("ALUNUMRA"),
          QStringLiteral("ALUMAERES"), QStringLiteral("ALURESPEDA"), QStringLiteral("ALUNUMCN"),
          QStringLiteral("ALULIVCN"),  QStringLiteral("ALUFOLCN"),  QStringLiteral("ALUOBS")};
}

QStringList matriculaColumns() {
  return {QStringLiteral("HISNUMSER"), QStringLiteral("HISTIPTUR"), QStringLiteral("HISNUMCHA"),
          QStringLiteral("HISTIPPER"), QStringLiteral("HISTRAN"),   QStringLiteral("HISDATMAT"),
          QStringLiteral("HISTIPMAT")};
}

QStringList familiaColumns() {
  return {QStringLiteral("RESNOMPAI"), QStringLiteral("RESNOMMAE"), QStringLiteral("RESNOMTER"),
          QStringLiteral("RESEMAIL"),  QStringLiteral("RESNUMTEL"), QStringLiteral("RESNUMCEP"),
          QStringLiteral("RESDESCID"), QStringLiteral("RESDESBAI"), QStringLiteral("RESDESEND"),
          QStringLiteral("RESDESUFE")};
}

bool isDateColumn(const QString& column) {
  static const QStringList dates = {QStringLiteral("ALUDATNAS"), QStringLiteral("ALUDATMAT"),
                                    QStringLiteral("ALUDATRG"),  QStringLiteral("HISDATMAT"),
                                    QStringLiteral("HISTRAN")};
  return dates.contains(column.toUpper());
}

QStringList choiceValues(const QString& column) {
  const QString c = column.toUpper();
  if (c == QLatin1String("HISTIPTUR")) return {"A", "B", "C", "D", "E", "F", "G", "H"};
  if (c == QLatin1String("HISNUMCHA")) {
    QStringList numeros;
    for (int i = 1; i <= 60; ++i) numeros << uxa::core::formatNumber(i, u"00");
    return numeros;
  }
  if (c == QLatin1String("HISTIPPER")) return {"M", "V", "N"};
  if (c == QLatin1String("ALUTIPSEX")) return {"M", "F"};
  if (c == QLatin1String("ALUTIPEST"))
    return {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
            "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
  if (c == QLatin1String("ALUNUM9S")) return {"N", "S"};
  return {};
}

QString boxCaption(const QString& column) {
  static const QMap<QString, QString> captions = {
      {QStringLiteral("HISNUMSER"), QStringLiteral("Série")},
      {QStringLiteral("HISTIPTUR"), QStringLiteral("Turma")},
      {QStringLiteral("HISNUMCHA"), QStringLiteral("Número")},
      {QStringLiteral("HISTIPPER"), QStringLiteral("Período")},
      {QStringLiteral("HISDATMAT"), QStringLiteral("Data da Matrícula")},
      {QStringLiteral("HISTRAN"), QStringLiteral("Data de Transf.")},
      {QStringLiteral("ALUTIPSEX"), QStringLiteral("Sexo")},
      {QStringLiteral("ALUTIPEST"), QStringLiteral("Estado")},
      {QStringLiteral("ALUNUM9S"), QStringLiteral("Cumpre 9 anos?")},
      {QStringLiteral("ALUDATNAS"), QStringLiteral("Nascimento")},
      {QStringLiteral("ALUDATMAT"), QStringLiteral("Data da Entrada")},
      {QStringLiteral("ALUDATRG"), QStringLiteral("Exp Rg")},
      {QStringLiteral("ALUNOMALU"), QStringLiteral("Nome")},
      {QStringLiteral("ALUTIPNAC"), QStringLiteral("Nacionalidade")},
      {QStringLiteral("ALUTIPNAT"), QStringLiteral("Naturalidade")},
      {QStringLiteral("ALUNUMRG"), QStringLiteral("R.G.")},
      {QStringLiteral("ALUNUMRA"), QStringLiteral("R.A.")},
      {QStringLiteral("ALUNUMCN"), QStringLiteral("Nº Certid.")},
      {QStringLiteral("ALULIVCN"), QStringLiteral("Livro")},
      {QStringLiteral("ALUFOLCN"), QStringLiteral("Folha")},
      {QStringLiteral("ALUOBS"), QStringLiteral("Observações")},
      {QStringLiteral("RESNOMPAI"), QStringLiteral("Nome do Pai")},
      {QStringLiteral("RESNOMMAE"), QStringLiteral("Nome da Mãe")},
      {QStringLiteral("RESNOMTER"), QStringLiteral("Nome do Terceiro")},
      {QStringLiteral("RESEMAIL"), QStringLiteral("e-mail")},
      {QStringLiteral("RESNUMTEL"), QStringLiteral("Telefone")},
      {QStringLiteral("RESNUMCEP"), QStringLiteral("CEP")},
      {QStringLiteral("RESDESCID"), QStringLiteral("Cidade")},
      {QStringLiteral("RESDESBAI"), QStringLiteral("Bairro")},
      {QStringLiteral("RESDESEND"), QStringLiteral("Endereço")},
      {QStringLiteral("RESDESUFE"), QStringLiteral("UF")},
  };
  return captions.value(column.toUpper(), column);
}

QString tipoMatriculaFaltandoMessage() {
  return QStringLiteral("Falta Selecionar o TIPO DE MATRÍCULA, gravação abortada.");
}
QString codigoAlunoFaltandoMessage() { return QStringLiteral("Falta código do aluno."); }
QString generatorFailedMessage() { return QStringLiteral("Impossível criar Generator"); }
QString alunoNaoLocalizadoMessage() { return QStringLiteral("Registro não localizado, tente novamente."); }
QString pupilNotReadMessage() { return QStringLiteral("Não foi possível ler o registro do aluno."); }

QString auditTail(const QString& year, const QString& rgm, const QString& serie,
                  const QString& turma, const QString& chamada, const QString& periodo,
                  const QString& codResp) {
  return QStringLiteral(" Cadast. Alu.") + QStringLiteral(" Ano:") + year + QStringLiteral(" rgm:") + rgm +
         QStringLiteral(" serie:") + serie + QStringLiteral(" turma:") + turma +
         QStringLiteral(" chamada:") + chamada + QStringLiteral(" periodo:") + periodo +
         QStringLiteral(" cod.Resp") + codResp;
}

namespace {

QVariant nullDate() { return QVariant(QMetaType::fromType<QDateTime>()); }

// The value a column stores from the text of its box.
QVariant storedValue(const QString& column, const QVariant& v) {
  if (isDateColumn(column)) {
    if (v.metaType().id() == QMetaType::QDate)
      return v.toDate().isValid() ? QVariant(v.toDate().startOfDay()) : nullDate();
    if (v.metaType().id() == QMetaType::QDateTime)
      return v.toDateTime().isValid() ? v : nullDate();
    const QDate d = uxa::core::parseDate(v.toString());
    return d.isValid() ? QVariant(d.startOfDay()) : nullDate();
  }
  return v.toString();
}

}  // namespace

namespace {

// The typed values as they are stored: the drop-downs' values in capitals,
// the roll number with two digits, "Cumpre 9 anos?" "N" when empty.
void normaliseBoxes(QVariantMap& aluno, QVariantMap& matricula) {
  auto capitals = [](QVariantMap& values, std::initializer_list<const char*> columns) {
    for (const char* c : columns) {
      const QString column = QString::fromLatin1(c);
      if (values.contains(column)) values[column] = values.value(column).toString().trimmed().toUpper();
    }
  };
  capitals(matricula, {"HISNUMSER", "HISTIPTUR", "HISTIPPER"});
  capitals(aluno, {"ALUTIPSEX", "ALUTIPEST", "ALUNUM9S"});
  const QString chamada = matricula.value(QStringLiteral("HISNUMCHA")).toString();
  if (!chamada.trimmed().isEmpty()) matricula[QStringLiteral("HISNUMCHA")] = uxa::core::Seat::normalRoll(chamada);
  if (aluno.value(QStringLiteral("ALUNUM9S")).toString().trimmed().isEmpty())
    aluno[QStringLiteral("ALUNUM9S")] = QStringLiteral("N");
}

}  // namespace

StudentEntry normalisedEntry(const StudentEntry& typed) {
  StudentEntry in = typed;
  normaliseBoxes(in.aluno, in.matricula);
  // What the boxes showed goes the same way, so "7" typed over a shown "07"
  // is no change.
  if (in.shown) normaliseBoxes(in.shown->aluno, in.shown->matricula);
  return in;
}

namespace {

// What no retry can mend, refused by every path that writes a pupil: a pupil
// without a name, and text the Windows-1252 columns cannot hold.
QString checkStudentText(const StudentEntry& in) {
  const QString nome = QStringLiteral("ALUNOMALU");
  if (in.aluno.value(nome).toString().trimmed().isEmpty()) return uxa::core::requiredFieldMessage(boxCaption(nome));
  for (const QVariantMap* values : {&in.matricula, &in.aluno, &in.familia}) {
    for (auto it = values->begin(); it != values->end(); ++it) {
      if (it.value().metaType().id() != QMetaType::QString) continue;
      const bool memo = it.key() == QLatin1String("ALUOBS");
      const QString bad = uxa::core::firstUnstorableCharacter(it.value().toString(), memo);
      if (!bad.isEmpty()) return uxa::core::unstorableCharacterMessage(boxCaption(it.key()), bad);
    }
  }
  return QString();
}

}  // namespace

QString checkStudentEntry(const uxa::core::Scope& scope, const StudentEntry& entry) {
  const StudentEntry in = normalisedEntry(entry);
  for (const QVariantMap* values : {&in.matricula, &in.aluno}) {
    for (auto it = values->begin(); it != values->end(); ++it) {
      if (!isDateColumn(it.key()) || it.value().metaType().id() != QMetaType::QString) continue;
      const QString typed = it.value().toString();
      if (!uxa::core::isBlankDate(typed) && !uxa::core::parseDate(typed.trimmed()).isValid())
        return uxa::core::invalidDateMessage(boxCaption(it.key()), typed);
    }
  }
  const QString serie = in.matricula.value(QStringLiteral("HISNUMSER")).toString().trimmed();
  uxa::core::SchoolSeries series;
  QString readError;
  // A série the register could not read is no bad value: the reason is told.
  if (!serie.isEmpty() && !uxa::core::readSchoolSeries(scope, &series, &readError))
    return uxa::db::errorMessage(uxa::db::saveFailedMessage(), readError);
  if (!serie.isEmpty() && !series.contains(serie))
    return uxa::core::invalidChoiceMessage(boxCaption(QStringLiteral("HISNUMSER")), serie);
  for (const QVariantMap* values : {&in.matricula, &in.aluno}) {
    for (auto it = values->begin(); it != values->end(); ++it) {
      const QStringList offered = choiceValues(it.key());
      const QString value = it.value().toString().trimmed();
      if (!offered.isEmpty() && !value.isEmpty() && !offered.contains(value))
        return uxa::core::invalidChoiceMessage(boxCaption(it.key()), value);
    }
  }
  return checkStudentText(in);
}

namespace {

QString oneLine(QString text) {
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text.simplified();
}

bool exists(QSqlDatabase db, const QString& sql, const QVariantList& values, bool* found, QString* err) {
  const QVariant n = scalar(db, sql, values, err);
  if (!n.isValid()) return false;
  *found = n.toInt() > 0;
  return true;
}

enum class Step { Counter, Grades, Family, Pupil, Enrolment };

// Draws the next value of a counter column that no row of `table` in use
// already holds (numbers typed in by hand or imported may be ahead of the
// counter: such a number is skipped, never given to a second pupil).
bool drawFree(QSqlDatabase db, const QString& column, const QString& checkSql,
              const QVariantList& checkBefore, int* value, QString* err) {
  for (int guard = 0; guard < 100000; ++guard) {
    if (!uxa::db::drawCounter(db, column, value, err)) return false;
    bool taken = false;
    QVariantList binds = checkBefore;
    binds << QStringLiteral("%1").arg(*value, 5, 10, QLatin1Char('0'));
    if (!exists(db, checkSql, binds, &taken, err)) return false;
    if (!taken) return true;
  }
  if (err) *err = QStringLiteral("contador esgotado");
  return false;
}

// The columns of a row the save writes: every one of `columns` when the
// screen did not read the row (`shown` null), else those whose box holds
// something else than it showed.
QStringList typedColumns(const QStringList& columns, const QVariantMap& typed, const QVariantMap* shown) {
  if (!shown) return columns;
  QStringList out;
  for (const QString& c : columns)
    if (typed.value(c).toString() != shown->value(c).toString()) out << c;
  return out;
}

// What the boxes showed of the stored pupil being edited, or nothing.
const StudentBoxes* shownBoxes(const StudentEntry& in) {
  return in.mode == EntryMode::Editing && in.shown ? &*in.shown : nullptr;
}

bool writeFamily(QSqlDatabase db, const QString& unit, const StudentEntry& in, const QString& cod,
                 QString* err) {
  // The boxes show the family that was loaded with the pupil: only that
  // family takes their values. Another family that already exists (a
  // sibling's code typed in) stays as it is.
  const bool own = in.mode == EntryMode::Editing && cod == formataCodigo(in.codRespCarregado);
  if (!own) {
    bool found = false;
    if (!exists(db, QStringLiteral("SELECT COUNT(*) FROM UXADRES WHERE RESNUMUNI = ? AND RESNUMCOD = ?"),
                {unit, cod}, &found, err))
      return false;
    if (found) return true;
  }
  const StudentBoxes* shown = own ? shownBoxes(in) : nullptr;
  const QStringList columns = typedColumns(familiaColumns(), in.familia, shown ? &shown->familia : nullptr);
  if (shown && columns.isEmpty()) return true;
  uxa::db::ColumnValues row{{QStringLiteral("RESNUMUNI"), unit}, {QStringLiteral("RESNUMCOD"), cod}};
  for (const QString& c : columns) row.append({c, storedValue(c, in.familia.value(c))});
  return upsert(db, QStringLiteral("UXADRES"), row, {QStringLiteral("RESNUMUNI"), QStringLiteral("RESNUMCOD")}, err);
}

bool writePupil(QSqlDatabase db, const QString& unit, const StudentEntry& in, const QString& rgm,
                const QString& cod, QString* err) {
  const StudentBoxes* shown = shownBoxes(in);
  uxa::db::ColumnValues row{{QStringLiteral("ALUNUMUNI"), unit}, {QStringLiteral("ALUNUMMAT"), rgm}};
  for (const QString& c : typedColumns(alunoColumns(), in.aluno, shown ? &shown->aluno : nullptr)) {
    // The remarks are written only when there are some.
    if (c == QLatin1String("ALUOBS") && in.aluno.value(c).toString().trimmed().isEmpty()) continue;
    row.append({c, storedValue(c, in.aluno.value(c))});
  }
  if (!shown || cod != formataCodigo(in.codRespCarregado)) {
    row.append({QStringLiteral("ALUNUMCOD"), cod});
    row.append({QStringLiteral("ALUNUMRES"), cod});
  }
  if (shown && row.size() == 2) return true;  // nothing typed
  return upsert(db, QStringLiteral("UXADALU"), row, {QStringLiteral("ALUNUMUNI"), QStringLiteral("ALUNUMMAT")}, err);
}

// A class position of the year: série, turma and roll number.
struct Position {
  QString serie, turma, chamada;
  friend bool operator==(const Position& a, const Position& b) {
    return a.serie == b.serie && a.turma == b.turma && a.chamada == b.chamada;
  }
};

// Where the pupil's enrolment stands before the save and where it will stand.
struct PositionChange {
  std::optional<Position> before;  // none: no enrolment of the year yet
  Position after;
  bool moves() const { return !before || !(*before == after); }
};

bool readPositionChange(QSqlDatabase db, const QString& unit, const QString& year, const StudentEntry& in,
                        const QString& rgm, PositionChange* change, QString* err) {
  change->before.reset();
  if (!uxa::db::forEachRow(
          db,
          QStringLiteral("SELECT HISNUMSER, HISTIPTUR, HISNUMCHA FROM UXADHIS WHERE HISNUMUNI = ? AND HISNUMMAT = ? "
                         "AND HISANOLET = ?"),
          {unit, rgm, year},
          [&](const uxa::db::RowReader& r) { change->before = Position{r.text(0), r.text(1), r.text(2)}; }, err))
    return false;
  // A box the user did not touch keeps the stored value (typedColumns).
  const StudentBoxes* shown = shownBoxes(in);
  const QStringList typed = typedColumns(matriculaColumns(), in.matricula, shown ? &shown->matricula : nullptr);
  const auto value = [&](const char* column, const QString& stored) {
    const QString c = QLatin1String(column);
    return !change->before || typed.contains(c) ? in.matricula.value(c).toString().trimmed() : stored;
  };
  const Position stored = change->before.value_or(Position());
  change->after = {value("HISNUMSER", stored.serie), value("HISTIPTUR", stored.turma),
                   value("HISNUMCHA", stored.chamada)};
  return true;
}

// A class position holds one pupil, and the rows kept at a pupil's position
// (grades, absences, exemptions, results, occurrences) stay his: the save
// refuses a position another pupil's enrolment of the year holds or that
// keeps rows of another pupil, and a new turma or number that would leave the
// pupil's rows behind (the class transfer, `transfer`, takes them along).
// `refusal` says why; empty: the save goes on. A new série while his position
// keeps his rows sets `serieRowsStay`: the change of série's choice decides
// (academic/seriechange.h).
bool checkPosition(QSqlDatabase db, const QString& unit, const QString& year, const PositionChange& change,
                   const QString& rgm, bool transfer, QString* refusal, bool* serieRowsStay, QString* err) {
  refusal->clear();
  *serieRowsStay = false;
  if (!change.moves()) return true;
  const Position& to = change.after;
  const uxa::core::ClassKey target = uxa::core::ClassKey::of(unit, year, to.serie, to.turma);
  if (!to.chamada.isEmpty()) {
    QString holder;
    QStringList kinds;
    if (!uxa::academic::seatTaken(db, target, to.chamada, rgm, &holder, &kinds, err)) return false;
    if (!holder.isEmpty()) {
      *refusal = uxa::academic::targetTakenMessage();
      return true;
    }
    // The class transfer looks at the target's rows itself, with its own sentence.
    if (!transfer && !kinds.isEmpty()) {
      *refusal = uxa::academic::seatKeepsRowsMessage(to.serie, to.turma, to.chamada, kinds);
      return true;
    }
  }
  if (!change.before || change.before->chamada.isEmpty()) return true;
  const Position& from = *change.before;
  const bool newSerie = from.serie != to.serie;
  if (transfer && !newSerie) return true;
  bool holds = false;
  if (!uxa::academic::seatHoldsRowsOf(db, uxa::core::ClassKey::of(unit, year, from.serie, from.turma), from.chamada,
                                      rgm, &holds, err))
    return false;
  if (holds && newSerie)
    *serieRowsStay = true;
  else if (holds)
    *refusal = uxa::academic::seatRowsStayMessage(from.serie, from.turma, from.chamada);
  return true;
}

// The rows a change of série leaves at the pupil's position: planned, and
// with the secretary's `decision` checked against what she was shown and
// carried out. `asks` when there is no decision yet; `refusal` when the
// position no longer keeps what she was shown or the rows cannot go along.
bool carrySerieRows(QSqlDatabase db, const QString& unit, const QString& year, const PositionChange& change,
                    const QString& rgm, const std::optional<SerieChangeDecision>& decision,
                    uxa::academic::SerieChangePlan* plan, bool* asks, QString* refusal, QString* err) {
  const Position& from = *change.before;
  const Position& to = change.after;
  if (!uxa::academic::planSerieChange(db, rgm, uxa::core::ClassKey::of(unit, year, from.serie, from.turma),
                                      from.chamada, uxa::core::ClassKey::of(unit, year, to.serie, to.turma),
                                      to.chamada, plan, err))
    return false;
  if (!decision) {
    *asks = true;
    return true;
  }
  if (!(decision->plan == *plan))
    *refusal = uxa::academic::serieChangeStaleMessage();
  else if (decision->choice == uxa::academic::SerieChangeChoice::Take && !plan->canTake())
    *refusal = QStringLiteral("A série não foi mudada: ") + plan->cannotTake + QLatin1Char('.');
  else
    return uxa::academic::carrySerieChange(db, rgm, *plan, decision->choice, err);
  return true;
}

// The next year's enrolment of a pupil whose série changes from `from` to
// `to`, when it followed from `from` (it is in the série after it) and the
// new série leads elsewhere: `follows` and what the question shows.
bool readNextYearFollow(const uxa::core::Scope& scope, const QString& year, const QString& rgm, const QString& from,
                        const Position& to, NextYearFollow* follow, bool* follows, QString* err) {
  *follows = false;
  *follow = NextYearFollow();
  const auto number = uxa::core::parseInteger(year);
  if (!number || from.isEmpty() || from == to.serie) return true;
  follow->year = QString::number(*number + 1);
  bool enrolled = false;
  if (!uxa::db::forEachRow(
          scope.db(),
          QStringLiteral("SELECT HISNUMSER, HISTIPTUR, HISNUMCHA FROM UXADHIS WHERE HISNUMUNI = ? AND HISNUMMAT = ? "
                         "AND HISANOLET = ?"),
          {scope.unit, rgm, follow->year},
          [&](const uxa::db::RowReader& r) {
            enrolled = true;
            follow->serie = r.text(0);
            follow->turma = r.text(1);
            follow->chamada = r.text(2);
          },
          err))
    return false;
  if (!enrolled || follow->serie.isEmpty()) return true;
  uxa::core::SchoolSeries series;
  if (!uxa::core::readSchoolSeries(scope, &series, err)) return false;
  follow->oldSerie = from;
  follow->newSerie = to.serie;
  // Where the automatic enrolment would have placed him from the corrected position.
  const uxa::core::SeriePlace place = series.nextYearPlace({to.serie, to.turma, to.chamada});
  follow->followingSerie = place.serie;
  follow->followingTurma = place.turma;
  follow->followingChamada = place.chamada;
  *follows = follow->serie == series.next(from).code && follow->serie != follow->followingSerie;
  return true;
}

// Carries the secretary's choice for the next year's enrolment out, checked
// against what she was shown; `refusal` when it cannot be.
bool carryNextYear(QSqlDatabase db, const QString& unit, const QString& rgm, const NextYearFollow& follow,
                   const NextYearDecision& decision, QString* refusal, QString* err) {
  if (!(decision.plan == follow)) {
    *refusal = nextYearStaleMessage();
    return true;
  }
  if (decision.choice == NextYearChoice::Leave) return true;
  const QString where = QStringLiteral("%1 turma %2 nº %3 de %4").arg(follow.followingSerie, follow.followingTurma,
                                                                      follow.followingChamada, follow.year);
  if (follow.followingSerie.isEmpty()) {
    *refusal = nextYearStaleMessage();
    return true;
  }
  if (!follow.followingChamada.isEmpty()) {
    QString holder;
    QStringList kinds;
    if (!uxa::academic::seatTaken(db,
                                  uxa::core::ClassKey::of(unit, follow.year, follow.followingSerie, follow.followingTurma),
                                  follow.followingChamada, rgm, &holder, &kinds, err))
      return false;
    if (!holder.isEmpty() || !kinds.isEmpty()) {
      *refusal = QStringLiteral("Nada foi gravado: a matrícula de %1 não pode ir para %2, que %3. Escolha deixá-la "
                                "como está ou mude-a no cadastro do ano %1.")
                     .arg(follow.year, where,
                          !holder.isEmpty() ? QStringLiteral("já é do aluno %1").arg(holder)
                                            : QStringLiteral("guarda %1 de outro aluno").arg(kinds.join(QStringLiteral(", "))));
      return true;
    }
  }
  if (!follow.chamada.isEmpty()) {
    bool holds = false;
    if (!uxa::academic::seatHoldsRowsOf(db, uxa::core::ClassKey::of(unit, follow.year, follow.serie, follow.turma),
                                        follow.chamada, rgm, &holds, err))
      return false;
    if (holds) {
      *refusal = QStringLiteral("Nada foi gravado: a matrícula de %1 em %2 turma %3 nº %4 já guarda notas, faltas, "
                                "dispensas, resultados ou ocorrências do aluno, que ficariam para trás. Escolha deixá-la "
                                "como está ou mude-a no cadastro do ano %1.")
                     .arg(follow.year, follow.serie, follow.turma, follow.chamada);
      return true;
    }
  }
  return execute(db,
                 QStringLiteral("UPDATE UXADHIS SET HISNUMSER = ?, HISTIPTUR = ?, HISNUMCHA = ? WHERE HISNUMUNI = ? AND "
                                "HISNUMMAT = ? AND HISANOLET = ? AND HISNUMSER = ?"),
                 {follow.followingSerie, follow.followingTurma, follow.followingChamada, unit, rgm, follow.year,
                  follow.serie},
                 err);
}

bool writeEnrolment(QSqlDatabase db, const QString& unit, const QString& year, const StudentEntry& in,
                    const QString& rgm, QString* err) {
  const StudentBoxes* shown = shownBoxes(in);
  uxa::db::ColumnValues row{
      {QStringLiteral("HISNUMUNI"), unit}, {QStringLiteral("HISNUMMAT"), rgm}, {QStringLiteral("HISANOLET"), year}};
  for (const QString& c : typedColumns(matriculaColumns(), in.matricula, shown ? &shown->matricula : nullptr)) {
    if (c != QLatin1String("HISTIPMAT")) row.append({c, storedValue(c, in.matricula.value(c))});
  }
  const QString tipo = in.tipoMatricula.trimmed().left(1);
  if (!shown || tipo != shown->tipoMatricula.trimmed().left(1)) row.append({QStringLiteral("HISTIPMAT"), tipo});
  if (shown && row.size() == 3) return true;  // nothing typed
  if (!upsert(db, QStringLiteral("UXADHIS"), row,
              {QStringLiteral("HISNUMUNI"), QStringLiteral("HISNUMMAT"), QStringLiteral("HISANOLET")}, err))
    return false;
  // HISMEDNOT starts at 99 in a new enrolment; a value already stored stays.
  return execute(db,
                 QStringLiteral("UPDATE UXADHIS SET HISMEDNOT = 99 WHERE HISNUMUNI = ? AND HISNUMMAT = ? "
                                "AND HISANOLET = ? AND HISMEDNOT IS NULL"),
                 {unit, rgm, year}, err);
}

}  // namespace

QString nextYearQuestion(const NextYearFollow& f) {
  QString text = QStringLiteral("A série muda de %1 para %2, mas o aluno já está matriculado em %3 em %4 turma %5 nº %6, "
                                "a série seguinte a %1.\n")
                     .arg(f.oldSerie, f.newSerie, f.year, f.serie, f.turma, f.chamada);
  if (f.followingSerie.isEmpty())
    return text + QStringLiteral("A série %1 não tem série seguinte na unidade.\nSim: gravar e deixar a matrícula de %2 "
                                 "em %3.\nNão: não gravar.")
                      .arg(f.newSerie, f.year, f.serie);
  return text + QStringLiteral("Sim: passar a matrícula de %1 para %2 turma %3 nº %4, a série seguinte a %5.\n"
                               "Não: deixar a matrícula de %1 em %6.\nCancelar: não gravar.")
                    .arg(f.year, f.followingSerie, f.followingTurma, f.followingChamada, f.newSerie, f.serie);
}

QString nextYearStaleMessage() {
  return QStringLiteral("Nada foi gravado: a matrícula do ano seguinte mudou desde a pergunta (outro computador a "
                        "alterou). Grave de novo para ver como está agora.");
}

StudentSaveResult saveStudent(const uxa::core::Scope& scope, const StudentEntry& typed,
                              const std::optional<GradeTransfer>& transfer,
                              const std::optional<SerieChangeDecision>& serieChange,
                              const std::optional<NextYearDecision>& nextYearDecision) {
  StudentSaveResult r;
  QSqlDatabase db = scope.db();
  const QString& unit = scope.unit;
  const QString year = scope.year.trimmed();
  const QString& user = scope.user;
  const StudentEntry in = normalisedEntry(typed);
  const QString now = uxa::core::formatDateTime(QDateTime::currentDateTime());
  const QString serie = in.matricula.value(QStringLiteral("HISNUMSER")).toString();
  const QString turma = in.matricula.value(QStringLiteral("HISTIPTUR")).toString();
  const QString chamada = in.matricula.value(QStringLiteral("HISNUMCHA")).toString();
  const QString periodo = in.matricula.value(QStringLiteral("HISTIPPER")).toString();
  auto tail = [&](const QString& rgm, const QString& cod) {
    return auditTail(year, rgm, serie, turma, chamada, periodo, cod);
  };

  // Everything the user can be told before anything is written.
  if (in.tipoMatricula.trimmed().isEmpty()) {
    r.outcome = StudentSaveResult::Outcome::Refused;
    r.message = tipoMatriculaFaltandoMessage();
    r.messageIcon = uxa::MsgIcon::Error;
    return r;
  }
  if (in.mode == EntryMode::None) {
    r.outcome = StudentSaveResult::Outcome::Refused;
    r.message = codigoAlunoFaltandoMessage();
    return r;
  }
  if (const QString refused = checkStudentText(in); !refused.isEmpty()) {
    r.outcome = StudentSaveResult::Outcome::Refused;
    r.message = refused;
    return r;
  }
  if (transfer && uxa::academic::moveStudentNumber(transfer->rgm).isEmpty()) {
    r.outcome = StudentSaveResult::Outcome::Refused;
    r.message = uxa::academic::invalidStudentNumberMessage();
    return r;
  }

  const bool drawRgm = codigoNumero(in.rgm) <= 0;
  const bool drawCod = drawRgm && codigoNumero(in.codResp) <= 0;
  const bool serieInformada = !serie.trimmed().isEmpty();

  Step step = Step::Counter;
  QString rgm = formataCodigo(in.rgm);
  QString cod = formataCodigo(in.codResp);
  // The numbers are drawn first, each in a short transaction of its own, so
  // the counter row is locked for a moment and not for the whole save: four
  // desktops registering at once never wait on it long. A save that fails
  // after the draw leaves a gap in the numbers, never a number used twice.
  auto drawNumbers = [&](QString* err) {
    if (!drawRgm) return true;
    int n = 0;
    if (!drawFree(db, QStringLiteral("GERULTMAT"), QStringLiteral("SELECT COUNT(*) FROM UXADALU WHERE ALUNUMMAT = ?"),
                  {}, &n, err))
      return false;
    rgm = uxa::core::formatNumber(n, u"00000");
    if (drawCod) {
      if (!drawFree(db, QStringLiteral("GERULTCOD"),
                    QStringLiteral("SELECT COUNT(*) FROM UXADRES WHERE RESNUMUNI = ? AND RESNUMCOD = ?"), {unit},
                    &n, err))
        return false;
      cod = uxa::core::formatNumber(n, u"00000");
    }
    return true;
  };
  // A new pupil's position is looked at before his numbers are drawn: a
  // refused save draws nothing. The transaction looks again.
  QString refusal;  // the position's, when the save is refused
  if (drawRgm && serieInformada) {
    // A read that fails here fails again in the transaction, which says so.
    PositionChange change;
    QString ignored;
    bool serieRowsStay = false;  // a new pupil has no position yet
    if (readPositionChange(db, unit, year, in, rgm, &change, &ignored))
      checkPosition(db, unit, year, change, rgm, transfer.has_value(), &refusal, &serieRowsStay, &ignored);
    if (!refusal.isEmpty()) {
      r.outcome = StudentSaveResult::Outcome::Refused;
      r.message = refusal;
      return r;
    }
  }
  bool ok = false;
  bool asks = false;  // a change of série waits for the secretary's choice
  uxa::academic::SerieChangePlan serieRows;
  NextYearFollow nextYear;  // the next year's enrolment that followed from the old série
  bool nextYearFollows = false;
  bool asksNextYear = false;  // the question is the next year's
  // A drawn number that a pupil typed in by hand took in the meantime is
  // refused by the key: draw again.
  for (int attempt = 0; attempt < 5 && !ok; ++attempt) {
    step = Step::Counter;
    if (!drawNumbers(&r.error)) break;
    ok = uxa::db::runInTransaction(
        db,
        [&](QString* err) {
          r.move.reset();
          refusal.clear();
          asks = false;
          serieRows = {};
          nextYearFollows = asksNextYear = false;
          PositionChange change;
          if (serieInformada) {
            // The position is the enrolment's: a failure here is the enrolment's.
            step = Step::Enrolment;
            // The série's positions (and the old série's, which a change of
            // série leaves) are this desktop's until the commit, so the
            // checks below see any other desktop's save that came first.
            bool serieRowsStay = false;
            if (!readPositionChange(db, unit, year, in, rgm, &change, err)) return false;
            const QString before = change.before ? change.before->serie : QString();
            if (!readNextYearFollow(scope, year, rgm, before, change.after, &nextYear, &nextYearFollows, err))
              return false;
            // The next year's séries too, all at once in the one order; a
            // série he goes into that the unit no longer has refuses the
            // save (one he leaves may be gone: the save mends that).
            QStringList series{change.after.serie, before};
            if (nextYearFollows) series << nextYear.serie << nextYear.followingSerie;
            QStringList absent;
            if (change.moves() && !uxa::core::lockSeries(db, unit, series, &refusal, err, &absent)) return false;
            for (const QString& into : {change.after.serie, nextYearFollows ? nextYear.followingSerie : QString()})
              if (!into.isEmpty() && absent.contains(into)) {
                refusal = uxa::core::serieMissingMessage(into);
                return false;
              }
            if (!checkPosition(db, unit, year, change, rgm, transfer.has_value(), &refusal, &serieRowsStay, err))
              return false;
            if (!refusal.isEmpty()) return false;
            if (serieRowsStay &&
                (!carrySerieRows(db, unit, year, change, rgm, serieChange, &serieRows, &asks, &refusal, err) ||
                 asks || !refusal.isEmpty()))
              return false;
            if (nextYearFollows && !nextYearDecision) {
              asks = asksNextYear = true;
              return false;
            }
            if (nextYearFollows &&
                (!carryNextYear(db, unit, rgm, nextYear, *nextYearDecision, &refusal, err) || !refusal.isEmpty()))
              return false;
          }
          if (transfer) {
            step = Step::Grades;
            r.move = uxa::academic::alteraTurmaMedias(scope.withYear(year), transfer->rgm, transfer->turma,
                                                      transfer->chamada);
            if (!r.move->ok()) {
              if (err) *err = r.move->error;
              return false;
            }
          }
          step = Step::Family;
          if (codigoNumero(cod) > 0 && !writeFamily(db, unit, in, cod, err)) return false;
          step = Step::Pupil;
          if (!writePupil(db, unit, in, rgm, cod, err)) return false;
          step = Step::Enrolment;
          if (serieInformada && !writeEnrolment(db, unit, year, in, rgm, err)) return false;
          return true;
        },
        &r.error);
    if (!drawRgm || !r.error.contains(QLatin1String("PRIMARY or UNIQUE KEY"), Qt::CaseInsensitive) ||
        uxa::db::isLockTimeout(r.error))
      break;
  }

  if (!ok && asks) {
    r.outcome = StudentSaveResult::Outcome::Asks;
    // The rows' question comes first; the next year's once it is answered.
    if (asksNextYear) r.nextYear = nextYear;
    else r.serieChange = serieRows;
    return r;
  }
  if (!ok) {
    r.outcome = StudentSaveResult::Outcome::Failed;
    // A move that ran before the failing step was undone with it.
    if (step != Step::Grades) r.move.reset();
    const QString reason = oneLine(r.error);
    r.messageIcon = uxa::MsgIcon::Error;
    if (!refusal.isEmpty()) {
      r.outcome = StudentSaveResult::Outcome::Refused;
      r.message = refusal;
      return r;
    }
    switch (step) {
      case Step::Counter:
        r.auditLines << user + QStringLiteral(" Nova Chave-Ocr/Erro:") + reason + QStringLiteral(" - ") +
                            now + tail(in.rgm, in.codResp);
        // A draw the connection cut is the save's failure, not the counter's.
        r.message = uxa::db::errorMessage(uxa::db::errorCause(r.error) == uxa::db::ErrorCause::ConnectionLost
                                              ? uxa::db::saveFailedMessage()
                                              : generatorFailedMessage(),
                                          r.error);
        r.messageTitle = QStringLiteral("Erro");
        break;
      case Step::Grades:
        if (r.move->result != uxa::academic::MoveResult::Failed) r.outcome = StudentSaveResult::Outcome::Refused;
        r.message = r.move->message;
        break;
      case Step::Family:
        r.message = uxa::db::errorMessage(QStringLiteral("Não foi possível gravar dados de Responsáveis."), r.error);
        r.messageTitle = QStringLiteral("Responsáveis");
        break;
      case Step::Pupil:
        r.auditLines << user + QStringLiteral(" Cad.Alunos-Ocr/Erro:") + reason + QStringLiteral(" - ") +
                            now + tail(rgm, cod);
        r.message = uxa::db::errorMessage(QStringLiteral("Não foi possível gravar dados de Aluno."), r.error);
        r.messageTitle = QStringLiteral("Responsáveis");
        break;
      case Step::Enrolment:
        r.auditLines << user + QStringLiteral(" HISTÓPRICO Ocr:/Erro:") + reason + QStringLiteral(" - ") +
                            now + tail(rgm, cod);
        r.message = uxa::db::errorMessage(QStringLiteral("Não foi possível gravar dados do Histórico."), r.error);
        r.messageTitle = QStringLiteral("Responsáveis");
        break;
    }
    return r;
  }

  r.outcome = StudentSaveResult::Outcome::Saved;
  r.rgm = rgm;
  r.codResp = cod;
  r.numerosSorteados = drawRgm;
  r.matriculaGravada = serieInformada;
  if (drawRgm)
    r.auditLines << user + QStringLiteral(" Nova Chave-Ocr: GRAVADO - ") + now + tail(in.rgm, in.codResp);
  r.auditLines << user + QStringLiteral(" Cad.Alunos-Ocr/: GRAVADO - ") + now + tail(rgm, cod);
  if (serieInformada) {
    r.auditLines << user + QStringLiteral(" HISTÓPRICO Ocr: GRAVADO - ") + now + tail(rgm, cod);
    if (serieChange && !serieRows.empty())
      r.auditLines << user + uxa::academic::serieChangeAudit(serieRows, serieChange->choice) + QStringLiteral(" - ") +
                          now + tail(rgm, cod);
    if (nextYearFollows && nextYearDecision->choice == NextYearChoice::Move)
      r.auditLines << user + QStringLiteral(" Matrícula de %1: %2 -> %3").arg(nextYear.year, nextYear.serie,
                                                                             nextYear.followingSerie) +
                          QStringLiteral(" - ") + now + tail(rgm, cod);
    if (in.mode == EntryMode::Inserting) {
      r.message = QStringLiteral("RM:") + rgm + QStringLiteral(" foi gravado com sucesso.");
      r.messageTitle = QStringLiteral("ok");
      r.messageIcon = uxa::MsgIcon::Information;
    }
  }
  return r;
}

namespace {

QVariantMap firstRow(uxa::db::RowSet& rows) {
  QVariantMap m;
  if (rows.isEmpty()) return m;
  rows.first();
  for (const QString& f : rows.fieldNames()) m.insert(f, rows.value(f));
  return m;
}

}  // namespace

StudentRecord loadStudent(const uxa::core::Scope& scope, const QString& rgmText) {
  StudentRecord rec;
  if (!uxa::core::codesFit({{uxa::core::CodeKind::Rgm, rgmText}})) return rec;  // no pupil has such a number
  QSqlDatabase db = scope.db();
  const QString rgm = formataCodigo(rgmText);
  uxa::db::RowSet rows;
  if (!rows.open(db, QStringLiteral("SELECT * FROM UXADALU A WHERE ALUNUMUNI = ? AND ALUNUMMAT = ?"),
                 {scope.unit, rgm}, &rec.error))
    return rec;
  rec.aluno = firstRow(rows);
  rec.found = !rec.aluno.isEmpty();
  if (!rec.found) return rec;
  if (rows.open(db,
                QStringLiteral("SELECT * FROM UXADHIS WHERE HISNUMUNI = ? AND HISANOLET = ? AND HISNUMMAT = ?"),
                {scope.unit, scope.year.trimmed(), rgm}, &rec.error)) {
    rec.matricula = firstRow(rows);
    const QString cod = rec.aluno.value(QStringLiteral("ALUNUMCOD")).toString().trimmed();
    if (!cod.isEmpty()) rec.familia = uxa::roster::loadFamily(db, scope.unit, cod, &rec.error);
  }
  const auto enrolled = [&](const char* column) { return rec.matricula.value(QLatin1String(column)).toString().trimmed(); };
  if (rec.error.isEmpty() && !enrolled("HISNUMCHA").isEmpty()) {
    QString holder;
    const uxa::core::ClassKey key =
        uxa::core::ClassKey::of(scope.unit, scope.year.trimmed(), enrolled("HISNUMSER"), enrolled("HISTIPTUR"));
    uxa::academic::SharedSeatRows shared;
    if (uxa::academic::seatHolder(db, key, enrolled("HISNUMCHA"), rgm, &holder, &rec.error) && !holder.isEmpty() &&
        uxa::academic::readSharedSeatRows(db, key, enrolled("HISNUMCHA"), &shared, &rec.error))
      rec.sharedSeat = uxa::academic::sharedSeatMessage(key.serie, key.turma, enrolled("HISNUMCHA"), shared);
  }
  // A pupil read in part is not shown: saved from the screen it would lose
  // what was not read.
  if (!rec.error.isEmpty()) rec.found = false;
  return rec;
}

bool sharedSeatTransferQuestion(const uxa::core::Scope& scope, const QString& rgm, QString* question,
                                QString* error) {
  question->clear();
  const QString number = uxa::academic::moveStudentNumber(rgm);
  if (number.isEmpty()) return true;  // the transfer refuses it itself
  QSqlDatabase db = scope.db();
  const QString year = scope.year.trimmed();
  std::optional<uxa::core::ClassKey> key;
  QString chamada;
  if (!uxa::db::forEachRow(
          db,
          QStringLiteral("SELECT HISNUMSER, HISTIPTUR, HISNUMCHA FROM UXADHIS WHERE HISNUMUNI = ? AND HISANOLET = ? "
                         "AND HISNUMMAT = ?"),
          {scope.unit, year, number},
          [&](const uxa::db::RowReader& r) {
            key = uxa::core::ClassKey::of(scope.unit, year, r.text(0), r.text(1));
            chamada = r.text(2);
          },
          error))
    return false;
  if (!key || chamada.isEmpty()) return true;
  uxa::academic::SharedSeatRows rows;
  if (!uxa::academic::readSharedSeatRows(db, *key, chamada, &rows, error)) return false;
  if (rows.holders.size() > 1)
    *question = uxa::academic::sharedSeatTransferQuestion(key->serie, key->turma, uxa::core::Seat::normalRoll(chamada),
                                                          rows, number);
  return true;
}

bool ensureCounterRow(QSqlDatabase db, bool* created, QString* error) {
  if (created) *created = false;
  return uxa::db::runInTransaction(
      db,
      [&](QString* err) {
        const QVariant rows = scalar(db, QStringLiteral("SELECT COUNT(*) FROM UXADGER"), {}, err);
        if (!rows.isValid()) return false;
        if (rows.toInt() > 0) return true;
        if (!execute(db,
                     QStringLiteral("INSERT INTO UXADGER (GERNUMUNI, GERTOTMAT, GERULTMAT, GERULTCOD) "
                                    "VALUES (?, 0, 0, 0)"),
                     {QStringLiteral("01")}, err))
          // Another desktop created the row at the same moment: it is there.
          return err && err->contains(QLatin1String("PK_UXADGER"));
        if (created) *created = true;
        return true;
      },
      error);
}

}  // namespace uxa::registers
