#pragma once
// The reads of the list window's lists: plain functions of the scope (unit
// and school year) and a filter, returning typed rows. Every value is bound;
// nothing typed in a box ever becomes part of a statement.
//
// The rules they keep:
// - The filters nest: a turma counts only with a série, a teacher or a roll
//   number only with a série and a turma; an empty série reads the whole
//   school year (the grid with workloads is the one read where a turma alone
//   narrows the rows, as the grid of every série's class "A" is asked for).
// - Joins between the unit's tables match the unit. A pupil's guardian is
//   read by a left join: a pupil without a guardian row is listed with the
//   guardian's columns empty. The teacher of a grid row and the workload of
//   a subject are left joins as well.
// - Pupils come through the roster kit, in série, turma and roll-number
//   order; enrolments of type "A" are never listed by the pupil lists.
// - Grades are GradeValue: no grade (NULL, 0, -1), the real zero (0.1) and a
//   grade are told apart where they leave the database.
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include "core/scope.h"
#include "core/values.h"

namespace uxa::lists {

// What a list is narrowed to (the boxes of the list window).
struct ListFilter {
  QString serie;
  QString turma;
  QString chamada;    // roll number (the missing-documents notice)
  QString professor;  // teacher code (the grade check sheet)

  // The filters as they nest: the turma only with a série, the roll number
  // and the teacher only with a série and a turma.
  ListFilter nested() const;
  // A value longer than its column (a série of three characters) can match
  // no row: the reads then find nothing, and run no statement.
  bool matchesNothing() const;
};

// One pupil of the year with the enrolment, the guardian and the série.
struct ListPupil {
  // pupil (UXADALU)
  QString unidade;
  QString rgm;
  QString nome;
  QString responsavelCodigo;  // ALUNUMCOD
  QString maeResponsavel;     // ALUMAERES: "P", "M", "T"
  QString sexo;
  QString cor;                // ALUTIPCOR "1".."6"
  QDate nascimento;
  QString email;
  QString rg;
  QString noveAnos;           // ALUNUM9S "S": the nine-year course
  QString ra;
  QString certidao;           // ALUNUMCN
  // enrolment (UXADHIS)
  QString tipo;               // HISTIPMAT, "T" transferred
  QDate matricula;
  QString ano;
  QString serie;
  QString turma;
  QString chamada;
  QDate transferencia;        // HISTRAN
  QString periodo;            // HISTIPPER "M", "V", "N"
  // guardian (UXADRES), empty when the pupil has none
  QString cpf;
  QString pai;
  QString mae;
  QString terceiro;
  QString endereco;
  QString cep;
  QString cidade;
  QString uf;
  QString telefone;
  QString telefonePai;
  QString telefoneMae;
  QString emailFinanceiro;    // RESEMAIL
  QString emailMae;
  QString emailPai;           // RESAMAILPA
  // série (UXADCLA)
  QString serieNome;          // CLADESSER
  QString serieNome2;         // CLADESSER2
  int serieOrdem = 0;         // CLANUMSEQ
  QString grau;               // CLACODGRA: "1" fundamental, "2" secondary, "P" infant

  bool transferido() const { return tipo == QLatin1String("T"); }
  // CLADESSER, or CLADESSER2 for a pupil of the nine-year course.
  QString serieImpressa() const;
  core::Seat seat() const;
};

// One grade row of the year with its subject.
struct ListGrade {
  QString rgm;  // MEDNUMMAT
  QString ano;
  QString materia;
  QString bimestre;  // "01".."06", "00"
  QString serie;
  QString turma;
  QString chamada;
  core::GradeValue nota;
  int faltas = 0;  // MEDFALME1
  QString materiaNome;
  QString reprova;  // MATREPROV
};

// One subject of a class's grid with its teacher and série.
struct GridRow {
  QString ano;
  QString serie;
  QString turma;
  QString materia;
  QString professor;  // GRDCODPRO
  QString materiaNome;
  QString reprova;
  QString materiaAbrev;  // MATREDMAT
  QString professorNome;
  QString serieNome;
  int serieOrdem = 0;
  int cargaHoraria = 0;  // CHOCARHOR (the grid with workloads only)
};

// A subject or a teacher of the unit's registers.
struct RegisterRow {
  QString codigo;
  QString descricao;
  QString tipo;    // MATTIPMAT, PROTIPSEX
  QString quarta;  // MATCODMA2, PRONUMRG
};

// An enrolment of a year, of any type (the new pupils' previous year).
struct Enrolment {
  QString rgm;
  QString ano;
  QString serie;
  QString turma;
  QString tipo;
};

// A pupil with the document checklist of the enrolment.
struct DocumentRequest {
  QString rgm;
  QString nome;
  QString serie;
  QString turma;
  QString chamada;
  QString tipo;
  bool hasChecklist = false;  // the enrolment table holds the checklist columns
  QString comunicado;         // HISCOMNUM
  QString historicoFundamental;  // HISESEF
  QString historicoMedio;        // HISESEM
  QString entrega;               // HISDATA
};

// A pupil with the guardian code and the number of the pupils of the year
// who share it (in any série and of any enrolment type).
struct SiblingRow {
  QString responsavel;
  QString rgm;
  QString nome;
  QString serie;
  QString turma;
  QString serieNome;
  QString serieNome2;
  QString noveAnos;
  int irmaos = 0;
};

// Pupils of the year with guardian and série (the pupil lists); `onlyType`
// keeps only that enrolment type ("T" for the transferred pupils' list).
bool selAlunos(const core::Scope& scope, const ListFilter& filter, const QString& onlyType,
               QList<ListPupil>* pupils, QString* error = nullptr);
// The year's grade rows of the série and turma (all bimesters), by pupil
// number, subject and bimester.
bool selMedias(const core::Scope& scope, const ListFilter& filter, QList<ListGrade>* grades,
               QString* error = nullptr);
// The year's grid with subject, teacher and série, by série, turma and subject.
bool selGrade(const core::Scope& scope, const ListFilter& filter, QList<GridRow>* rows, QString* error = nullptr);
// The grid with each subject's annual workload (a turma narrows the rows
// even without a série).
bool selGradeCarga(const core::Scope& scope, const ListFilter& filter, QList<GridRow>* rows,
                   QString* error = nullptr);
// The unit's subjects and teachers, by code.
bool selDisciplinas(const core::Scope& scope, QList<RegisterRow>* rows, QString* error = nullptr);
bool selProfessores(const core::Scope& scope, QList<RegisterRow>* rows, QString* error = nullptr);
// The pupils of the class of any enrolment type, without guardian.
bool selAlunosClasse(const core::Scope& scope, const ListFilter& filter, QList<ListPupil>* pupils,
                     QString* error = nullptr);
// The pupils with their document checklist; the roll number narrows them.
bool selSolicitacao(const core::Scope& scope, const ListFilter& filter, QList<DocumentRequest>* rows,
                    QString* error = nullptr);
// The pupils by guardian code, each with the count of the guardian's pupils.
bool selIrmaos(const core::Scope& scope, const ListFilter& filter, QList<SiblingRow>* rows,
               QString* error = nullptr);
// The enrolments of the scope's year (any type), by série, turma and roll.
bool selMatriculas(const core::Scope& scope, const ListFilter& filter, QList<Enrolment>* rows,
                   QString* error = nullptr);
// The pupils of any enrolment type, by birth date.
bool selAniversario(const core::Scope& scope, const ListFilter& filter, QList<ListPupil>* pupils,
                    QString* error = nullptr);

// Sums of the absences (MEDFALME1) of each seat in each subject and of the
// lessons given (AULNUMDA1) of each class in each subject, over every
// bimester recorded in the year, for the série and turma of the filter.
struct AttendanceSums {
  QHash<QString, int> faltas;  // key: série|turma|roll|subject
  QHash<QString, int> aulas;   // key: série|turma|subject
  static QString seatKey(const QString& serie, const QString& turma, const QString& chamada,
                         const QString& materia);
  static QString classKey(const QString& serie, const QString& turma, const QString& materia);
};
bool readAttendanceSums(const core::Scope& scope, const ListFilter& filter, AttendanceSums* sums,
                        QString* error = nullptr);

}  // namespace uxa::lists
