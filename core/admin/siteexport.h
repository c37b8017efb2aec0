#pragma once
// The web-site export: students, guardians, subjects and bimester grades of a
// school year, as four ";"-separated text files of the working directory
// ("aluno.txt", "respons.txt", "discip.txt", "media.txt", Windows-1252, CR LF)
// and as the four tables of the site's database "basesite.db" (SQLite:
// aluno, responsavel, disciplina, media), emptied and refilled on every run.
#include <QColor>
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/roster/roster.h"
#include "core/scope.h"

class QTextEdit;

namespace uxa::core {

// Where the export reports its progress: lines of the memo and its colour.
struct ExportProgress {
  std::function<void(const QString& line)> addLine;
  std::function<void(const QColor& colour)> setColour;
};

// --- the lines of the files ------------------------------------------------
// A value of a line: ";" and line breaks inside it become blanks, so the
// fields stay in place.
QString exportField(const QString& value);

QString alunoHeader();    // "rgm;data_nasc;nome;num_cha;turma;serie;curso;turno"
QString responsHeader();  // "rgm;nome;cpf"
QString discipHeader();   // "id_disciplina;nome"
QString mediaHeader();    // the 29 names "rgm;id_disciplina;na1;...;tf9"

// One student of the year, as read for parts A and B: the pupil of the
// roster and what the site receives of him and his guardian.
struct SiteStudent : uxa::roster::RosterPupil {
  QString periodo;
  QDate nascimento;
  QString pagante;  // ALUMAERES: "P", "M", "T" or empty
  QString nomeMae, nomePai, nomeTerceiro;
  QString cpfMae, cpfPai, cpfResponsavel;
};

// The student's line of "aluno.txt"; an empty birth date writes "00/00/0000"
// and a série without a course an empty course.
QString alunoLine(const SiteStudent& s);
// The guardian of the text file: "sem cadastro " and RESCPF unless ALUMAERES
// names the father ("P"), the mother ("M") or a third person ("T").
QString responsLine(const SiteStudent& s);
// The guardian of the database row: as the text file, but a CPF of eleven
// zeros (or no ALUMAERES) falls back to RESCPF, then to the mother, then to
// the father. `nome` and `cpf` receive the chosen values.
void responsavelRow(const SiteStudent& s, QString* nome, QString* cpf);
// The birth date of the database row: 01/01/2000 for a date before
// 01/01/1950 or none.
QDate siteBirthDate(const QDate& nascimento);

// The grades of one student and subject, bimesters 1 to 5.
struct SiteGrades {
  QString rgm, materia;
  QString notas[5] = {QStringLiteral("0,0"), QStringLiteral("0,0"), QStringLiteral("0,0"), QStringLiteral("0,0"),
                      QStringLiteral("0,0")};
  QString faltas[5] = {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                       QStringLiteral("0")};
};
// The 29 fields of "media.txt".
QString mediaLine(const SiteGrades& g);

// --- the export ----------------------------------------------------------------
// Runs the export of `ano` from `db` into the folder `dir`. Rows that cannot
// be written to the site's database are reported in the progress (red) and
// skipped. The four files and "basesite.db" are replaced as one set (journal
// "basesite.pendente", platform/files/fileset.h): the site's database is
// committed once, after every file is written, and the memo says a file is
// "finalizado" only after that. False, with `error`, when a file or the
// site's database cannot be written (a failed commit says so in the memo) or
// the school's database cannot be read: then the five files stay as they were.
bool exportaSite(QSqlDatabase db, const QString& dir, const QString& ano, const ExportProgress& progress,
                 QString* error = nullptr);

// Puts back the five files of an export cut between its renames in `dir`
// (the start does it, and each export before it begins); false, with the
// reason, when they cannot go back. An export still going (in this program
// or another) holds its journal and is left alone; lines of the journal
// naming files outside `dir` are refused, a file a line gives as new that
// the export did not write stays, and a journal longer than an export writes
// is moved aside: `notice` says so, and names the files of an export undone.
bool recoverSiteExport(const QString& dir, QString* error = nullptr, QString* notice = nullptr);

// The export of the scope's database into its working directory, with the
// progress in `memo` (navy, red from the first row not written). A failure
// that stops it is shown as a message.
bool exportaSite(const Scope& scope, const QString& ano, QTextEdit* memo);

}  // namespace uxa::core
