#pragma once
// What the report cards with a chart share: the pupils of a run with their
// série's description and the council's approval, the course of a série,
// and the rows a card's bands walk (the subject table is a framed
// core/print ColumnTable).
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

#include "core/numbers.h"
#include "core/print/builders.h"
#include "core/print/selection.h"
#include "core/scope.h"
#include "platform/report/band.h"
#include "platform/report/elements.h"
#include "platform/report/report.h"
#include "platform/report/rowsource.h"

namespace uxa::reportcards {

struct CardPupil {
  uxa::roster::RosterPupil student;
  QString serieName;     // CLADESSER of the pupil's série in the unit; empty when none
  bool council = false;  // HISCONSELHO "S": approved by the class council
};

// The pupils of a selection in the scope's unit and year (no enrolment type
// left out), in order of série, class and roll number. False with the
// database's text.
bool readCardPupils(const uxa::core::Scope& scope, const uxa::core::print::Selection& selection,
                    QList<CardPupil>* pupils, QString* error = nullptr);

// The course of a série: "Ensino Fundamental" for 1S to 8S, "Ensino Médio"
// for 1C to 3C, "Normal" for 1M to 4M ("Curso Normal" on the tear-off
// strip, `strip`); empty for any other série.
QString courseName(const QString& serie, bool strip = false);

// A bimester choice "1" to "5" as a number; 0 for anything else.
int bimesterChoice(const QString& text);

// A stored value written "#0.0" (0.1 writes "0,1").
QString oneDecimal(uxa::core::Decimal value);

// The master rows of a card run, one per pupil: ALUNUMMAT, ALUNOMALU,
// CLADESSER, HISNUMSER, HISTIPTUR, HISNUMCHA.
void fillPupilRows(const QList<CardPupil>& pupils, uxa::report::VectorRowSource* rows);

// The rows of a sub-detail whose count depends on the master's current row
// (the subjects of the pupil printing). The band events read the cursor.
class CountedRows : public uxa::report::RowSource {
 public:
  CountedRows(const uxa::report::RowSource* master, std::function<int(int masterRow)> count)
      : master_(master), count_(std::move(count)) {}
  int rowCount() const override;
  int currentRow() const override { return current_; }
  bool moveTo(int row) override;
  QVariant value(const QString&) const override { return QVariant(); }

 private:
  const uxa::report::RowSource* master_;
  std::function<int(int)> count_;
  int current_ = -1;
};

// A caption in the report's font at `size` points.
uxa::report::Label* addCaption(uxa::report::Band* band, const QString& name, const QRectF& rect, const QString& text,
                               double size = 9, bool bold = false);
// The pupil's lines of a card header from 20 mm down: "Ano letivo:" qrano -
// qrbim "Bimestre"; "RGM:", "Nome do aluno:"; "Série:", "Turma:", "N.o",
// "Curso" qrcur1 (the pupil's fields from the master rows); then the title
// "BOLETIM DE NOTAS E FALTAS" centred at `titleY` across `width`.
void addPupilLines(uxa::report::Band* band, double width, double titleY);

// One cell of each bimester's group in a card's subject table: its head, its
// name with "%1" for the bimester ("b%1n1"), width, alignment and face.
struct BimesterCell {
  QString head;
  QString name;
  double widthMm = 10;
  Qt::Alignment alignment = Qt::AlignHCenter;
  bool bold = true;
};

// The subject table of a four-bimester card, framed (no gap between cells):
// "Disciplinas" (QRmat), the groups "1º Bimestre" to "4º Bimestre" of
// `cells` each, then the annual average (qrma), total absences (qrptf),
// recovery exam (re1), final average (qrmf) and result (qrfim), bold, of
// `closingWidths`; the recovery and final heads are the card's own.
struct FourBimesterTable {
  double subjectWidth = 44;
  QList<BimesterCell> cells;
  std::array<double, 5> closingWidths{};
  QString recoveryHead = QStringLiteral("Rec");
  QString finalHead = QStringLiteral("Média\nfinal");
};
uxa::core::print::ColumnTable fourBimesterTable(const FourBimesterTable& layout);

// A chart card's report with what it walks: the pupils as master rows, each
// pupil's subjects on a sub-detail between a header and a footer band, and
// the elements both cards' band events set, found once.
struct ChartCardReport {
  struct Bands {
    uxa::report::Band* header = nullptr;
    uxa::report::Band* rows = nullptr;
    uxa::report::Band* footer = nullptr;
  };

  uxa::report::VectorRowSource pupils;
  std::unique_ptr<CountedRows> subjects;
  uxa::report::Report report{QStringLiteral("QuickRep1")};
  uxa::report::Label *qrano = nullptr, *qrbim = nullptr, *qrcur1 = nullptr, *qrmat = nullptr, *qrma = nullptr,
                     *qrptf = nullptr, *re1 = nullptr, *qrmf = nullptr, *qrfim = nullptr, *qrres = nullptr;
  std::array<uxa::report::Label*, 4> grades{}, absences{};
  uxa::report::BarChart* chart = nullptr;

  // An A4 portrait page at 90% in Arial 9 with margins of 10, 10, 7 mm and
  // `rightMargin`; the pupils' rows, the sub-detail of `subjectCount(row)`
  // rows of `rowHeight` with its header and footer bands.
  Bands setUp(const QList<CardPupil>& cardPupils, std::function<int(int masterRow)> subjectCount, double rightMargin,
              double rowHeight, double headerHeight, double footerHeight);
  // Finds the shared elements; call once the bands are built.
  void findElements();
  // "Ano letivo", bimester and course of the header.
  void setHeader(const QString& year, int bimester, const CardPupil& pupil);
  // The shared cells of a subject line; `recovery` is the line's recovery
  // exam cell.
  template <class Line>
  void setLine(const Line& s, const QString& recovery, bool recoveryBold) {
    qrmat->setText(s.name);
    for (int b = 0; b < 4; ++b) {
      grades[b]->setText(s.grade[b]);
      grades[b]->setBold(s.gradeBold[b]);
      absences[b]->setText(s.absences[b]);
    }
    qrma->setText(s.annual);
    qrptf->setText(s.totalAbsences);
    re1->setText(recovery);
    re1->setBold(recoveryBold);
    qrmf->setText(s.final);
    qrfim->setText(s.result);
  }
};

}  // namespace uxa::reportcards
