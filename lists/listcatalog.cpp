/*
 * Holds the catalog of list programs and runs a list number through three steps. readListRows
 * fills a ListRows from the queries that list needs. hasListRows tells whether anything was found;
 * when nothing was, noRecordsMessage is the text to show. buildListRows then picks the layout. The
 * caller must read and build with the same number, since each layout expects the fields its read
 * step filled. Numbers with no case of their own are handled by a shared fallback in the reading,
 * checking and building steps.
 */
#include "lists/listcatalog.h"

#include "core/print/builders.h"
#include "lists/classlists.h"
#include "lists/gradelists.h"
#include "lists/labels.h"
#include "lists/notice.h"

namespace uxa::lists {

using uxa::core::Scope;
using uxa::core::print::DocumentOptions;
using uxa::core::print::Printable;
using uxa::core::print::Selection;

namespace {

// The defaults make an entry with the série and turma boxes, no option page, and a list of pupils.
// The id is taken as Latin-1 and the other texts as UTF-8.
ListInfo info(int number, const char* node, const char* group, const char* id, const char* title,
              unsigned boxes = SerieBox | TurmaBox, OptionPage page = OptionPage::None, bool ofPupils = true) {
  return {number, QString::fromUtf8(node), QString::fromUtf8(group), QLatin1String(id), QString::fromUtf8(title),
          boxes, page, ofPupils};
}

// The same box set as the default of info, named for entries that must also pass later arguments.
constexpr unsigned kClassBoxes = SerieBox | TurmaBox;

}  // namespace

// The list is built once, on the first call, and lives for the whole program. Entries stay in the
// order written, which is not by number (41, 42 and 64 follow 63).
const QList<ListInfo>& listCatalog() {
  static const QList<ListInfo> catalog = {
      info(39, "39 - Grade Curricular", "Listas", "lista-grade-curricular", "Grade Curricular", kClassBoxes,
           OptionPage::None, false),
      info(43, "43 - Classes", "Listas", "lista-classe", "Lista de Classe", kClassBoxes, OptionPage::ClassRoll),
      info(44, "44 - Alunos Transferidos", "Listas", "lista-transferidos", "Alunos Transferidos"),
      info(45, "45 - Diário Provisório", "Listas", "lista-diario-provisorio", "Diário Provisório"),
      info(46, "46 - Quadriculada", "Listas", "lista-quadriculada", "Quadriculada"),
      info(47, "47 - Assinatura dos Responsaveis", "Listas", "lista-assinatura-responsaveis",
           "Assinatura dos Responsáveis"),
      info(48, "48 - Provisória de aLunos", "Listas", "lista-provisoria", "Provisória de Alunos"),
      info(49, "49 - Lauda", "Listas", "lista-lauda", "Lauda"),
      info(50, "50 - Resumo", "Listas", "lista-resumo", "Resumo de Alunos"),
      info(51, "51 - Targetas", "Listas", "lista-targetas", "Targetas", kClassBoxes, OptionPage::Cards),
      info(52, "52 - Telefones", "Listas", "lista-telefones", "Telefones"),
      info(53, "53 - Alunos Novos", "Listas", "lista-alunos-novos", "Alunos Novos"),
      info(54, "54 - Medias Bimestrais", "Listas", "lista-medias-bimestrais", "Médias Bimestrais"),
      info(55, "55 - Irmãos", "Listas", "lista-irmaos", "Irmãos", kClassBoxes, OptionPage::None, false),
      info(56, "56 - Solicitação de Docs.", "Listas", "lista-solicitacao-documentos", "Solicitação de Documentos",
           kClassBoxes | ChamadaBox, OptionPage::Documents, false),
      info(57, "57 - Percentual de frequencia", "Listas", "lista-percentual-frequencia", "Percentual de Frequência",
           kClassBoxes | BimestreBox),
      info(58, "58 - Conferencia de notas", "Listas", "lista-conferencia-notas", "Conferência de Notas",
           kClassBoxes | BimestreBox, OptionPage::GradeCheck, false),
      info(61, "61 - Email", "Listas", "lista-email", "Email"),
      info(62, "62 - Aniversário", "Listas", "lista-aniversario", "Aniversariantes", kClassBoxes, OptionPage::Birthdays),
      info(63, "63 - Pais", "Listas", "lista-pais", "Pais", kClassBoxes, OptionPage::Parents),
      info(41, "41 - Responsaveis ", "Etiquetas", "etiqueta-responsaveis", "Etiquetas de Responsáveis"),
      info(42, "42 - Aluno", "Etiquetas", "etiqueta-aluno", "Etiquetas de Alunos"),
      info(64, "64 - alunos 6781", "Etiquetas", "etiqueta-aluno-6187", "Etiquetas de Alunos 6187"),
      info(59, "59 - Disciplinas", "Cadastros", "lista-disciplinas", "Lista de Disciplinas", 0, OptionPage::None, false),
      info(60, "60 - Professores", "Cadastros", "lista-professores", "Lista de Professores", 0, OptionPage::None,
           false),
  };
  return catalog;
}

// The pointer refers into the static catalog, so it stays valid. nullptr means the number is not
// catalogued.
const ListInfo* listInfo(int number) {
  for (const ListInfo& i : listCatalog())
    if (i.number == number) return &i;
  return nullptr;
}

QStringList listGroups() { return {QStringLiteral("Listas"), QStringLiteral("Etiquetas"), QStringLiteral("Cadastros")}; }

// rows is reset first so that nothing from an earlier run remains. On failure the function returns
// false, and the queries chained with && stop at the first one that fails.
bool readListRows(int number, const Scope& scope, const Selection& selection, const DocumentOptions& options,
                  ListRows* rows, QString* error) {
  *rows = ListRows();
  rows->school = scope.unitName;
  rows->city = uxa::core::unitCity(scope);
  rows->logo = scope.logo;
  rows->year = scope.year;
  // An empty bimestre becomes "1".
  rows->bimestre = selection.bimestre.isEmpty() ? QStringLiteral("1") : selection.bimestre;
  rows->options = options;
  rows->filter.serie = selection.serie;
  rows->filter.turma = selection.turma;
  rows->filter.chamada = options.value(QStringLiteral("chamada")).toString();
  // Only the first three characters of the professor option are used as the filter.
  rows->filter.professor = options.value(QStringLiteral("professor")).toString().left(3);
  const ListFilter& f = rows->filter;
  switch (number) {
    case 39:
      return selGradeCarga(scope, f, &rows->grid, error);
    case 44:
      // This list passes "T" to selAlunos, where the other pupil lists pass an empty value.
      return selAlunos(scope, f, QStringLiteral("T"), &rows->pupils, error);
    case 51:
      // The subject grid and the school address are read only when pupils were found. The grid is
      // read with a filter of série and turma alone, without roll or professor.
      return selAlunos(scope, f, {}, &rows->pupils, error) &&
             (rows->pupils.isEmpty() || (selGrade(scope, ListFilter{f.serie, f.turma, QString(), QString()}, &rows->grid, error) &&
                                         core::print::readSchoolAddress(scope, &rows->address, error)));
    case 53:
      return selAlunos(scope, f, {}, &rows->pupils, error) &&
             selMatriculas(scope.withYear(QString::number(scope.year.toInt() - 1)), {}, &rows->previous, error);
    case 54:
      return selAlunos(scope, f, {}, &rows->pupils, error) && selMedias(scope, f, &rows->grades, error);
    case 55:
      return selIrmaos(scope, f, &rows->siblings, error);
    case 56:
      return selSolicitacao(scope, f, &rows->requests, error);
    case 57:
      return selAlunos(scope, f, {}, &rows->pupils, error) && selGrade(scope, ListFilter{f.serie, f.turma, QString(), QString()}, &rows->grid, error) &&
             readAttendanceSums(scope, f, &rows->sums, error);
    case 58:
      // The grade check reads the class's pupils and a subject grid under the full filter, roll
      // and professor included.
      return selAlunosClasse(scope, f, &rows->pupils, error) && selGrade(scope, f, &rows->grid, error) &&
             selMedias(scope, f, &rows->grades, error);
    case 59:
      return selDisciplinas(scope, &rows->registers, error);
    case 60:
      return selProfessores(scope, &rows->registers, error);
    case 62:
      return selAniversario(scope, f, &rows->pupils, error);
    default:
      // Uncatalogued numbers fail with an error. Catalogued ones without their own case, labels
      // included, read the pupils under the filter.
      if (!listInfo(number)) {
        if (error) *error = QStringLiteral("Lista %1 desconhecida.").arg(number);
        return false;
      }
      return selAlunos(scope, f, {}, &rows->pupils, error);
  }
}

QString noRecordsMessage() { return QStringLiteral("Nenhum registro encontrado."); }

// Must be called with the same number that filled rows. List 58 needs both pupils and subjects.
// List 57 is judged by its pupils alone, even if the grid came back empty.
bool hasListRows(int number, const ListRows& rows) {
  switch (number) {
    case 39:
      return !rows.grid.isEmpty();
    case 55:
      return !rows.siblings.isEmpty();
    case 56:
      return !rows.requests.isEmpty();
    case 58:
      return !rows.pupils.isEmpty() && !rows.grid.isEmpty();
    case 59:
    case 60:
      return !rows.registers.isEmpty();
    default:
      return !rows.pupils.isEmpty();
  }
}

Printable buildListRows(int number, const ListRows& rows, const QDate& printDate) {
  switch (number) {
    case 39: return gradeCurricular(rows, printDate);
    case 41:
    case 42:
    // The labels are gathered here. Guardian labels are made for every pupil read, while pupil
    // labels skip transferred pupils. Only list 42 adds the school's name, so list 64 gives two
    // lines for its two boxes.
    case 64: {
      QList<QStringList> labels;
      for (const ListPupil& p : rows.pupils) {
        if (number == 41) {
          labels << guardianLabel(p);
        } else if (auto l = pupilLabel(p, number == 42 ? rows.school : QString())) {
          labels << *l;
        }
      }
      return labelDocument(number == 41 ? LabelLayout::Guardian : number == 42 ? LabelLayout::Pupil : LabelLayout::Pupil6187,
                           labels, printDate);
    }
    case 43: return classRoll(rows, printDate);
    case 44: return transferredPupils(rows, printDate);
    case 45: return provisionalDiary(rows, printDate);
    case 46: return squaredList(rows, printDate);
    case 47: return signatureList(rows, printDate);
    case 48: return provisionalList(rows, printDate);
    case 49: return lauda(rows, printDate);
    case 50: return pupilCount(rows, printDate);
    case 51: return gradeCards(rows, printDate);
    case 52: return telephoneList(rows, printDate);
    case 53: return newPupils(rows, printDate);
    case 54: return bimesterAverages(rows, printDate);
    case 55: return siblingList(rows, printDate);
    case 56: return missingDocuments(rows, printDate);
    case 57: return attendanceList(rows, printDate);
    case 58: return gradeCheckSheet(rows, printDate);
    case 59: return subjectRegister(rows, printDate);
    case 60: return teacherRegister(rows, printDate);
    case 61: return emailList(rows, printDate);
    case 62: return birthdayList(rows, printDate);
    case 63: return parentsList(rows, printDate);
    // A number with no layout gives an empty Printable.
    default: return Printable();
  }
}

}  // namespace uxa::lists
