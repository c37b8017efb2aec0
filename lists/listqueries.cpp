/*
 * Reads from the database the rows the numbered lists are printed from: pupils with their série
 * and guardian, grades, class grids, subject and teacher registers, document requests, siblings,
 * enrolments, birthdays and attendance sums. Filters pass through ListFilter::nested, where a
 * turma counts only with a série, and a roll or teacher only with both. A filter with an over-long
 * value is treated as matching nothing: the reader clears its output and returns true without
 * querying. Pupil readers go through readPupils and the roster; the SQL readers bind the unit and
 * the year first, then the class condition's values. Each reader returns false with the error text
 * when a read fails.
 */
#include "lists/listqueries.h"

#include <algorithm>

#include "core/roster/roster.h"
#include "core/school/series.h"
#include "platform/db/sql.h"

namespace uxa::lists {

using uxa::core::Scope;
using uxa::db::RowReader;
using uxa::roster::Choice;
using uxa::roster::RosterPupil;
using uxa::roster::RosterQuery;

// Each part counts only if the parts before it are set. For example, {"", "B", "03", ""} nests to
// all empty, and {" 5 ", "B", "03", ""} nests to "5", "B", "03".
ListFilter ListFilter::nested() const {
  ListFilter f;
  f.serie = serie.trimmed();
  if (f.serie.isEmpty()) return f;
  f.turma = turma.trimmed();
  if (f.turma.isEmpty()) return f;
  f.chamada = chamada.trimmed();
  f.professor = professor.trimmed();
  return f;
}

bool ListFilter::matchesNothing() const {
  const ListFilter f = nested();
  // Checked on the nested filter. For example, série "123" or turma "AB" matches nothing, while
  // turma "AB" with an empty série is nested away and matches everything.
  return f.serie.size() > 2 || f.turma.size() > 1 || f.chamada.size() > 2 || f.professor.size() > 3;
}

QString ListPupil::serieImpressa() const {
  // Pupils marked "S" get the série's second name (`name9`), and every other pupil gets the first.
  return noveAnos == QLatin1String("S") ? serieNome2 : serieNome;
}

core::Seat ListPupil::seat() const {
  return core::Seat::of(core::ClassKey::of(unidade, ano, serie, turma), chamada);
}

namespace {

// A null column gives an invalid date, which selAniversario sorts last.
QDate dateOf(const QVariant& v) { return v.isNull() ? QDate() : v.toDate(); }

// The roster of the filter: the whole year, a série or a class.
bool readPupils(const Scope& scope, const ListFilter& given, RosterQuery query, QList<RosterPupil>* pupils,
                QString* error) {
  // The query is a copy, so setting its selection here leaves the caller's query unchanged. With
  // no série the whole year is read; otherwise the choice is the série or, when a turma is set,
  // the class.
  const ListFilter f = given.nested();
  if (f.matchesNothing()) {
    pupils->clear();
    return true;
  }
  if (f.serie.isEmpty()) return uxa::roster::readYearRoster(scope, query, pupils, error);
  query.selection.choice = f.turma.isEmpty() ? Choice::Serie : Choice::Turma;
  query.selection.serie = f.serie;
  query.selection.turma = f.turma;
  return uxa::roster::readRoster(scope, query, pupils, error);
}

// pupilOf reads these exact names back from the roster row, so a name changed here must change
// there too.
const QStringList kPupilColumns = {
    QStringLiteral("A.ALUNUMCOD"), QStringLiteral("A.ALUMAERES"), QStringLiteral("A.ALUTIPSEX"),
    QStringLiteral("A.ALUTIPCOR"), QStringLiteral("A.ALUDATNAS"), QStringLiteral("A.ALUEMAIL"),
    QStringLiteral("A.ALUNUMRG"),  QStringLiteral("A.ALUNUM9S"),  QStringLiteral("A.ALUNUMRA"),
    QStringLiteral("A.ALUNUMCN"),  QStringLiteral("H.HISDATMAT"), QStringLiteral("H.HISTRAN"),
    QStringLiteral("H.HISTIPPER")};

// The guardian's columns, read with the pupil by selAlunos.
const QStringList kGuardianColumns = {
    QStringLiteral("R.RESCPF"),    QStringLiteral("R.RESNOMPAI"),  QStringLiteral("R.RESNOMMAE"),
    QStringLiteral("R.RESNOMTER"), QStringLiteral("R.RESDESEND"),  QStringLiteral("R.RESNUMCEP"),
    QStringLiteral("R.RESDESCID"), QStringLiteral("R.RESDESUFE"),  QStringLiteral("R.RESNUMTEL"),
    QStringLiteral("R.RESTELPAI"), QStringLiteral("R.RESTELMAE"),  QStringLiteral("R.RESEMAIL"),
    QStringLiteral("R.RESEMAILMAE"), QStringLiteral("R.RESAMAILPA")};

void setGuardian(ListPupil* l, const RosterPupil& p) {
  l->cpf = p.text(QStringLiteral("R.RESCPF"));
  l->pai = p.text(QStringLiteral("R.RESNOMPAI"));
  l->mae = p.text(QStringLiteral("R.RESNOMMAE"));
  l->terceiro = p.text(QStringLiteral("R.RESNOMTER"));
  l->endereco = p.text(QStringLiteral("R.RESDESEND"));
  l->cep = p.text(QStringLiteral("R.RESNUMCEP"));
  l->cidade = p.text(QStringLiteral("R.RESDESCID"));
  l->uf = p.text(QStringLiteral("R.RESDESUFE"));
  l->telefone = p.text(QStringLiteral("R.RESNUMTEL"));
  l->telefonePai = p.text(QStringLiteral("R.RESTELPAI"));
  l->telefoneMae = p.text(QStringLiteral("R.RESTELMAE"));
  l->emailFinanceiro = p.text(QStringLiteral("R.RESEMAIL"));
  l->emailMae = p.text(QStringLiteral("R.RESEMAILMAE"));
  l->emailPai = p.text(QStringLiteral("R.RESAMAILPA"));
}

// The unit and the year come from the scope, not from the row.
ListPupil pupilOf(const Scope& scope, const RosterPupil& p) {
  ListPupil l;
  l.unidade = scope.unit;
  l.rgm = p.rgm;
  l.nome = p.nome;
  l.responsavelCodigo = p.text(QStringLiteral("A.ALUNUMCOD"));
  l.maeResponsavel = p.text(QStringLiteral("A.ALUMAERES"));
  l.sexo = p.text(QStringLiteral("A.ALUTIPSEX"));
  l.cor = p.text(QStringLiteral("A.ALUTIPCOR"));
  l.nascimento = dateOf(p.value(QStringLiteral("A.ALUDATNAS")));
  l.email = p.text(QStringLiteral("A.ALUEMAIL"));
  l.rg = p.text(QStringLiteral("A.ALUNUMRG"));
  l.noveAnos = p.text(QStringLiteral("A.ALUNUM9S"));
  l.ra = p.text(QStringLiteral("A.ALUNUMRA"));
  l.certidao = p.text(QStringLiteral("A.ALUNUMCN"));
  l.tipo = p.tipo;
  l.matricula = dateOf(p.value(QStringLiteral("H.HISDATMAT")));
  l.ano = scope.year;
  l.serie = p.serie;
  l.turma = p.turma;
  l.chamada = p.chamada;
  l.transferencia = dateOf(p.value(QStringLiteral("H.HISTRAN")));
  l.periodo = p.text(QStringLiteral("H.HISTIPPER"));
  return l;
}

void setSerie(ListPupil* l, const uxa::core::SchoolSerie& s) {
  l->serieNome = s.name;
  l->serieNome2 = s.name9;
  l->serieOrdem = s.seq;
  l->grau = s.grade;
}

// The pupils of the filter with their série, keeping only those whose série
// is registered; the `excluded` types left out; with `guardianColumns`, the
// pupil's guardian read in the same statement.
bool readListPupils(const Scope& scope, const ListFilter& filter, const QStringList& excluded,
                    QList<ListPupil>* pupils, QString* error, const QStringList& guardianColumns = {}) {
  QList<RosterPupil> roster;
  RosterQuery query = RosterQuery::withColumns(kPupilColumns + guardianColumns);
  query.excludedTypes = excluded;
  uxa::core::SchoolSeries series;
  // The output is cleared only after both reads succeed, so on failure it is left as it was.
  if (!readPupils(scope, filter, query, &roster, error) || !uxa::core::readSchoolSeries(scope, &series, error))
    return false;
  pupils->clear();
  for (const RosterPupil& p : roster) {
    const uxa::core::SchoolSerie s = series.find(p.serie);
    // Pupils of a série the unit does not register are left out.
    if (!s.known()) continue;
    ListPupil l = pupilOf(scope, p);
    setSerie(&l, s);
    if (!guardianColumns.isEmpty()) setGuardian(&l, p);
    pupils->append(l);
  }
  return true;
}

// " AND <serie> = ? AND <turma> = ?" of the filter as it nests.
QString classCondition(const ListFilter& given, const QString& serieColumn, const QString& turmaColumn,
                       QVariantList* values) {
  // The values are appended in the order of the placeholders, after whatever the caller already
  // put in. For example, série "5" and turma "B" give " AND <serie> = ? AND <turma> = ?" with "5",
  // "B". An empty série gives "" and no values.
  const ListFilter f = given.nested();
  QString sql;
  if (!f.serie.isEmpty()) {
    sql += QStringLiteral(" AND %1 = ?").arg(serieColumn);
    values->append(f.serie);
    if (!f.turma.isEmpty()) {
      sql += QStringLiteral(" AND %1 = ?").arg(turmaColumn);
      values->append(f.turma);
    }
  }
  return sql;
}

}  // namespace

bool selAlunos(const Scope& scope, const ListFilter& filter, const QString& onlyType, QList<ListPupil>* pupils,
               QString* error) {
  // The guardian comes with the pupil (a left join on the unit and the
  // pupil's guardian code): a pupil without one keeps its columns empty.
  if (!readListPupils(scope, filter, {QStringLiteral("A")}, pupils, error, kGuardianColumns)) return false;
  // A non-empty `onlyType` keeps only the pupils of exactly that type.
  if (!onlyType.isEmpty())
    pupils->erase(std::remove_if(pupils->begin(), pupils->end(), [&](const ListPupil& p) { return p.tipo != onlyType; }),
                  pupils->end());
  return true;
}

bool selMedias(const Scope& scope, const ListFilter& filter, QList<ListGrade>* grades, QString* error) {
  grades->clear();
  if (filter.matchesNothing()) return true;
  // The unit and the year fill the first two placeholders; classCondition appends the rest.
  QVariantList values{scope.unit, scope.year};
  const QString sql =
      QStringLiteral("SELECT M.MEDNUMMAT, M.MEDDATLET, M.MEDCODMAT, M.MEDDATBIM, M.MEDNUMSER, M.MEDTIPTUR, "
                     "M.MEDNUMCHA, M.MEDVALNOT, M.MEDFALME1, T.MATDESMAT, T.MATREPROV "
                     "FROM UXADMED M JOIN UXADMAT T ON T.MATNUMUNI = M.MEDNUMUNI AND T.MATCODMAT = M.MEDCODMAT "
                     "WHERE M.MEDNUMUNI = ? AND M.MEDDATLET = ?") +
      classCondition(filter, QStringLiteral("M.MEDNUMSER"), QStringLiteral("M.MEDTIPTUR"), &values) +
      QStringLiteral(" ORDER BY M.MEDNUMMAT, M.MEDCODMAT, M.MEDDATBIM");
  grades->clear();
  return uxa::db::forEachRow(
      scope.db(), sql, values,
      [&](const RowReader& r) {
        ListGrade g;
        g.rgm = r.text(0);
        g.ano = r.text(1);
        g.materia = r.text(2);
        g.bimestre = r.text(3);
        g.serie = r.text(4);
        g.turma = r.text(5);
        g.chamada = r.text(6);
        g.nota = core::GradeValue::fromColumn(r.value(7));
        // Read by column name, unlike the other columns, which are read by position.
        g.faltas = static_cast<int>(r.integer(QStringLiteral("MEDFALME1")));
        g.materiaNome = r.text(9);
        g.reprova = r.text(10);
        grades->append(g);
      },
      error);
}

namespace {

bool readGrid(const Scope& scope, const QString& conditions, const QVariantList& more, bool workloads,
              QList<GridRow>* rows, QString* error) {
  QVariantList values{scope.unit, scope.year};
  values += more;
  // %1 is either the workload column or the constant 0, so position 9 exists in both forms of the
  // query. %2 adds the workload join only when wanted. %3 is the caller's conditions, whose values
  // follow the unit and the year in `more`.
  const QString sql =
      QStringLiteral("SELECT G.GRDANOLET, G.GRDNUMSER, G.GRDTIPTUR, G.GRDCODMAT, G.GRDCODPRO, T.MATDESMAT, "
                     "T.MATREPROV, T.MATREDMAT, P.PRONOMPRO, %1 "
                     "FROM UXADGRD G "
                     "JOIN UXADMAT T ON T.MATNUMUNI = G.GRDNUMUNI AND T.MATCODMAT = G.GRDCODMAT "
                     "LEFT JOIN UXADPRO P ON P.PRONUMUNI = G.GRDNUMUNI AND P.PRONUMCOD = G.GRDCODPRO %2"
                     "WHERE G.GRDNUMUNI = ? AND G.GRDANOLET = ?%3 "
                     "ORDER BY G.GRDANOLET, G.GRDNUMSER, G.GRDTIPTUR, G.GRDCODMAT")
          .arg(workloads ? QStringLiteral("H.CHOCARHOR") : QStringLiteral("0"),
               workloads ? QStringLiteral("LEFT JOIN UXADCHO H ON H.CHONUMUNI = G.GRDNUMUNI AND H.CHOANOLET = "
                                          "G.GRDANOLET AND H.CHONUMSER = G.GRDNUMSER AND H.CHOCODMAT = G.GRDCODMAT ")
                         : QString(),
               conditions);
  rows->clear();
  // Only the grids of a série the unit registers are listed.
  uxa::core::SchoolSeries series;
  // The séries are read before the grid. A grid row of a série the unit does not register is
  // skipped.
  if (!uxa::core::readSchoolSeries(scope, &series, error)) return false;
  return uxa::db::forEachRow(
      scope.db(), sql, values,
      [&](const RowReader& r) {
        const uxa::core::SchoolSerie serie = series.find(r.text(1));
        if (!serie.known()) return;
        GridRow g;
        g.ano = r.text(0);
        g.serie = r.text(1);
        g.turma = r.text(2);
        g.materia = r.text(3);
        g.professor = r.text(4);
        g.materiaNome = r.text(5);
        g.reprova = r.text(6);
        g.materiaAbrev = r.text(7);
        g.professorNome = r.text(8);
        g.serieNome = serie.name;
        g.serieOrdem = serie.seq;
        // A null workload, or the constant 0 of the plain form, gives 0.
        g.cargaHoraria = r.value(9).toInt();
        rows->append(g);
      },
      error);
}

}  // namespace

bool selGrade(const Scope& scope, const ListFilter& filter, QList<GridRow>* rows, QString* error) {
  const ListFilter f = filter.nested();
  rows->clear();
  // Checked on the nested filter.
  if (f.matchesNothing()) return true;
  QVariantList values;
  QString conditions = classCondition(f, QStringLiteral("G.GRDNUMSER"), QStringLiteral("G.GRDTIPTUR"), &values);
  // The teacher narrows the grid only when série and turma are both set, because nesting empties
  // it otherwise.
  if (!f.professor.isEmpty()) {
    conditions += QStringLiteral(" AND G.GRDCODPRO = ?");
    values.append(f.professor);
  }
  return readGrid(scope, conditions, values, false, rows, error);
}

bool selGradeCarga(const Scope& scope, const ListFilter& filter, QList<GridRow>* rows, QString* error) {
  QVariantList values;
  QString conditions;
  rows->clear();
  // Unlike selGrade, the filter is not nested. A turma narrows the grid even without a série, and
  // roll and teacher are ignored. A série over two characters or a turma over one gives an empty
  // list.
  if (filter.serie.trimmed().size() > 2 || filter.turma.trimmed().size() > 1) return true;
  if (!filter.serie.trimmed().isEmpty()) {
    conditions += QStringLiteral(" AND G.GRDNUMSER = ?");
    values.append(filter.serie.trimmed());
  }
  if (!filter.turma.trimmed().isEmpty()) {
    conditions += QStringLiteral(" AND G.GRDTIPTUR = ?");
    values.append(filter.turma.trimmed());
  }
  return readGrid(scope, conditions, values, true, rows, error);
}

namespace {

// Each register row has four text columns, and the unit is the only parameter.
bool readRegister(const Scope& scope, const QString& sql, QList<RegisterRow>* rows, QString* error) {
  rows->clear();
  return uxa::db::forEachRow(
      scope.db(), sql, {scope.unit},
      [&](const RowReader& r) { rows->append({r.text(0), r.text(1), r.text(2), r.text(3)}); }, error);
}

}  // namespace

bool selDisciplinas(const Scope& scope, QList<RegisterRow>* rows, QString* error) {
  return readRegister(scope,
                      QStringLiteral("SELECT MATCODMAT, MATDESMAT, MATTIPMAT, MATCODMA2 FROM UXADMAT "
                                     "WHERE MATNUMUNI = ? ORDER BY MATCODMAT"),
                      rows, error);
}

bool selProfessores(const Scope& scope, QList<RegisterRow>* rows, QString* error) {
  return readRegister(scope,
                      QStringLiteral("SELECT PRONUMCOD, PRONOMPRO, PRONUMRG, CAST(NULL AS VARCHAR(1)) FROM UXADPRO "
                                     "WHERE PRONUMUNI = ? ORDER BY PRONUMCOD"),
                      rows, error);
}

// Every roster pupil is kept: no type is excluded and no série is checked, unlike readListPupils.
bool selAlunosClasse(const Scope& scope, const ListFilter& filter, QList<ListPupil>* pupils, QString* error) {
  QList<RosterPupil> roster;
  if (!readPupils(scope, filter, RosterQuery::withColumns({QStringLiteral("H.HISTIPPER")}), &roster, error))
    return false;
  pupils->clear();
  for (const RosterPupil& p : roster) pupils->append(pupilOf(scope, p));
  return true;
}

bool selSolicitacao(const Scope& scope, const ListFilter& filter, QList<DocumentRequest>* rows, QString* error) {
  const QStringList checklist = {QStringLiteral("H.HISCOMNUM"), QStringLiteral("H.HISESEF"),
                                 QStringLiteral("H.HISESEM"), QStringLiteral("H.HISDATA")};
  QList<RosterPupil> roster;
  // The first read passes no error output, so its failure is not reported and only triggers the
  // plain read.
  bool withChecklist = readPupils(scope, filter, RosterQuery::withColumns(checklist), &roster, nullptr);
  // A database whose enrolments lack the checklist columns: the pupils
  // alone, and the window's choices stand for every pupil.
  if (!withChecklist && !readPupils(scope, filter, RosterQuery(), &roster, error)) return false;
  // The roll narrows the list only when série and turma are also set. A pupil is kept if its roll
  // equals either the roll as typed or the roll as Seat::normalRoll gives it.
  const QString roll = filter.nested().chamada;
  rows->clear();
  for (const RosterPupil& p : roster) {
    if (!roll.isEmpty() && p.chamada != core::Seat::normalRoll(roll) && p.chamada != roll) continue;
    DocumentRequest d;
    d.rgm = p.rgm;
    d.nome = p.nome;
    d.serie = p.serie;
    d.turma = p.turma;
    d.chamada = p.chamada;
    d.tipo = p.tipo;
    d.hasChecklist = withChecklist;
    if (withChecklist) {
      d.comunicado = p.text(checklist[0]);
      d.historicoFundamental = p.text(checklist[1]);
      d.historicoMedio = p.text(checklist[2]);
      d.entrega = p.text(checklist[3]);
    }
    rows->append(d);
  }
  return true;
}

bool selIrmaos(const Scope& scope, const ListFilter& filter, QList<SiblingRow>* rows, QString* error) {
  QList<RosterPupil> roster;
  uxa::core::SchoolSeries series;
  QHash<QString, int> counts;
  const RosterQuery query = RosterQuery::withColumns({QStringLiteral("A.ALUNUMCOD"), QStringLiteral("A.ALUNUM9S")});
  if (!readPupils(scope, filter, query, &roster, error) || !uxa::core::readSchoolSeries(scope, &series, error))
    return false;
  // The brothers and sisters are counted in the whole year, whatever the
  // filter selects.
  QList<RosterPupil> year;
  // A second read over the whole year, with only the guardian code, from which each code's count
  // is taken. For example, a code found on three pupils of the year gives 3 on each of their rows.
  if (!uxa::roster::readYearRoster(scope, RosterQuery::withColumns({QStringLiteral("A.ALUNUMCOD")}), &year, error))
    return false;
  for (const RosterPupil& p : year) ++counts[p.text(QStringLiteral("A.ALUNUMCOD"))];
  rows->clear();
  for (const RosterPupil& p : roster) {
    const uxa::core::SchoolSerie s = series.find(p.serie);
    if (!s.known()) continue;
    SiblingRow row;
    row.responsavel = p.text(QStringLiteral("A.ALUNUMCOD"));
    row.rgm = p.rgm;
    row.nome = p.nome;
    row.serie = p.serie;
    row.turma = p.turma;
    row.serieNome = s.name;
    row.serieNome2 = s.name9;
    row.noveAnos = p.text(QStringLiteral("A.ALUNUM9S"));
    // A pupil with no guardian code counts as having no siblings and gets 1.
    row.irmaos = row.responsavel.isEmpty() ? 1 : counts.value(row.responsavel);
    rows->append(row);
  }
  // A stable sort by guardian code: siblings end up side by side in roster order, and an empty
  // code sorts first.
  std::stable_sort(rows->begin(), rows->end(),
                   [](const SiblingRow& a, const SiblingRow& b) { return a.responsavel < b.responsavel; });
  return true;
}

bool selMatriculas(const Scope& scope, const ListFilter& filter, QList<Enrolment>* rows, QString* error) {
  QList<RosterPupil> roster;
  RosterQuery query;
  // Enrolments with no matching pupil record are kept as well.
  query.keepsEnrolmentsWithoutPupil = true;
  if (!readPupils(scope, filter, query, &roster, error)) return false;
  rows->clear();
  for (const RosterPupil& p : roster) rows->append({p.rgm, scope.year, p.serie, p.turma, p.tipo});
  return true;
}

bool selAniversario(const Scope& scope, const ListFilter& filter, QList<ListPupil>* pupils, QString* error) {
  if (!readListPupils(scope, filter, {}, pupils, error)) return false;
  // Ordered by the whole birth date, year included, not by day of the year.
  std::stable_sort(pupils->begin(), pupils->end(), [](const ListPupil& a, const ListPupil& b) {
    // Pupils without a birth date go last.
    if (a.nascimento.isValid() != b.nascimento.isValid()) return a.nascimento.isValid();
    return a.nascimento < b.nascimento;
  });
  return true;
}

QString AttendanceSums::seatKey(const QString& serie, const QString& turma, const QString& chamada,
                                const QString& materia) {
  // For example, série "5", turma "B", roll "03" and subject "012" give "5|B|03|012".
  return serie + QLatin1Char('|') + turma + QLatin1Char('|') + chamada + QLatin1Char('|') + materia;
}

QString AttendanceSums::classKey(const QString& serie, const QString& turma, const QString& materia) {
  return serie + QLatin1Char('|') + turma + QLatin1Char('|') + materia;
}

bool readAttendanceSums(const Scope& scope, const ListFilter& filter, AttendanceSums* sums, QString* error) {
  sums->faltas.clear();
  sums->aulas.clear();
  if (filter.matchesNothing()) return true;
  QVariantList values{scope.unit, scope.year};
  // Absences are summed per pupil seat and subject.
  const QString absences =
      QStringLiteral("SELECT MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, SUM(MEDFALME1) FROM UXADMED "
                     "WHERE MEDNUMUNI = ? AND MEDDATLET = ?") +
      classCondition(filter, QStringLiteral("MEDNUMSER"), QStringLiteral("MEDTIPTUR"), &values) +
      QStringLiteral(" GROUP BY MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT");
  sums->faltas.clear();
  sums->aulas.clear();
  if (!uxa::db::forEachRow(
          scope.db(), absences, values,
          [&](const RowReader& r) {
            sums->faltas.insert(AttendanceSums::seatKey(r.text(0), r.text(1), r.text(2), r.text(3)),
                                r.value(4).toInt());
          },
          error))
    return false;
  // A separate value list, because each statement binds its own placeholders.
  QVariantList lessonValues{scope.unit, scope.year};
  const QString lessons =
      QStringLiteral("SELECT AULNUMSER, AULTIPTUR, AULCODMAT, SUM(AULNUMDA1) FROM UXADAUL "
                     "WHERE AULNUMUNI = ? AND AULDATLET = ?") +
      classCondition(filter, QStringLiteral("AULNUMSER"), QStringLiteral("AULTIPTUR"), &lessonValues) +
      QStringLiteral(" GROUP BY AULNUMSER, AULTIPTUR, AULCODMAT");
  return uxa::db::forEachRow(
      scope.db(), lessons, lessonValues,
      [&](const RowReader& r) {
        // Lessons are summed per class and subject. The sum is read as a double and truncated to
        // an int.
        sums->aulas.insert(AttendanceSums::classKey(r.text(0), r.text(1), r.text(2)),
                           static_cast<int>(r.value(3).toDouble()));
      },
      error);
}

}  // namespace uxa::lists
