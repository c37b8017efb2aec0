/*
 * Builds the pupil's medical questionnaire as a dialog of three scrolled tabs, bound to one
 * UXADFIC row keyed by unit, pupil number and an empty school year. The constructor describes each
 * tab as lines of Items. newPage makes a tab and its grid, addLines places each line's labels and
 * asks answer for every answer widget, and answer registers that widget with the binder under its
 * column. The member headings_ carries a line of headings over to the next line, even across
 * separate addLines calls. Every widget is built and registered, and limits_ filled, before
 * limitToColumns, openRow and showRow run in that order.
 */
#include "registers/medicalform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/forms/keynavigation.h"
#include "platform/db/rowset.h"
#include "core/forms/formhelpers.h"

namespace uxa::registers {

// The fifteen columns that this form gives Cell::YesNo boxes, in the constructor's order; the
// doctor choice FICQUES02 is not among them.
QStringList TFRM_FICHA_MEDICA::yesNoColumns() {
  return {QStringLiteral("FICQUES01"),  QStringLiteral("FICQUES05"),  QStringLiteral("FICQUES06"),
          QStringLiteral("FICQUES08"),  QStringLiteral("FICQUES09"),  QStringLiteral("FICQUES10"),
          QStringLiteral("FICQUES11"),  QStringLiteral("FICQUES12"),  QStringLiteral("FICQUES12A"),
          QStringLiteral("FICQUES13"),  QStringLiteral("FICQUES14"),  QStringLiteral("FICQUES15"),
          QStringLiteral("FICQUES18A"), QStringLiteral("FICQUES18C"), QStringLiteral("FICQUES18F")};
}

// Paired by index with the six names in answer's Diseases case: the i-th column is bound to the
// i-th check box, so reordering one list without the other puts each answer under the wrong
// disease.
QStringList TFRM_FICHA_MEDICA::diseaseColumns() {
  return {QStringLiteral("FICQUES71"), QStringLiteral("FICQUES72"), QStringLiteral("FICQUES73"),
          QStringLiteral("FICQUES74"), QStringLiteral("FICQUES75"), QStringLiteral("FICQUES76")};
}

namespace {

// Word wrap lets the long question texts break inside their grid cell instead of widening the
// page.
QLabel* label(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setWordWrap(true);
  return l;
}

using Cell = TFRM_FICHA_MEDICA::Cell;

}  // namespace

TFRM_FICHA_MEDICA::TFRM_FICHA_MEDICA(QWidget* owner, QSqlDatabase db, const QString& unit, const QString& rgm,
                                     const QString& nome)
    : RecordDialog(owner), unit_(unit), rgm_(rgm) {
  setObjectName(QStringLiteral("FRM_FICHA_MEDICA"));
  setWindowTitle(QStringLiteral("CADASTRO  DE FICHA MEDICA"));

  auto* layout = new QVBoxLayout(this);
  auto* head = new QHBoxLayout;
  auto* lbNome = new QLabel(nome, this);
  lbNome->setObjectName(QStringLiteral("LbNome"));
  auto* lbRgm = new QLabel(QStringLiteral("RGM: ") + rgm, this);
  lbRgm->setObjectName(QStringLiteral("LbRgm"));
  head->addWidget(new QLabel(QStringLiteral("NOME"), this));
  head->addWidget(lbNome, 1);
  head->addWidget(lbRgm);
  layout->addLayout(head);

  // Created before any newPage call, since newPage parents each scroll area on pages_ and adds it
  // as a tab.
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  layout->addWidget(pages_, 1);

  // Set by each newPage call to the new tab's grid, so the addLines calls that follow fill that
  // tab.
  QGridLayout* grid = nullptr;
  QWidget* page = newPage(QStringLiteral("TabSheet1"), QStringLiteral("1ª PARTE"), &grid);
  addLines(page, grid,
           {{{Cell::Label, "1-) O ALUNO É ALÉRGICO A ALGUM MEDICAMENTO TÓPICO, \nORAL OU INJETAVEL?  ", 0, 1},
             {Cell::YesNo, "FICQUES01", 1, 1}},
            {{Cell::Label, "QUAIS?", 0, 1}, {Cell::Memo, "FICQUES01A", 1, 1}},
            {{Cell::Label, "2-) O MÉDICO DO ALUNO É?", 0, 1}, {Cell::Doctor, "FICQUES02", 1, 1}},
            {{Cell::Label, "3-) DADOS DO MÉDICO", 0, 1}, {Cell::Memo, "FICQUES03", 1, 1}},
            {{Cell::Label,
              "4-) EM CASO DE FEBRE ALTA NÃO SENDO LOCALIZADOS OS PAIS OU RESPONSAVEIS PELO\n"
              "ALUNO COM QUAL MEDICAMENTO ELE DEVERÁ SER MEDICADO, POR INDICAÇÃO MÉDICA?",
              0, 1},
             {Cell::Memo, "FICQUES04", 1, 1}},
            {{Cell::Label, "5-) A CRIANÇA TEM DOENÇA CONGÊNITA?", 0, 1}, {Cell::YesNo, "FICQUES05", 1, 1}},
            {{Cell::Label, "QUAL?", 0, 1}, {Cell::Memo, "FICQUES05A", 1, 1}}});

  page = newPage(QStringLiteral("TabSheet2"), QStringLiteral("2ª PARTE"), &grid);
  addLines(page, grid,
           {{{Cell::Label, "6-) TEM PRESSÃO ALTA?", 0, 1}, {Cell::YesNo, "FICQUES06", 1, 1}},
            {{Cell::Label, "7-) QUAIS DOENÇAS CONTAGIOSAS DA INFANCIA JA CONTRAIDAS?", 0, 1},
             {Cell::Diseases, "", 1, 1}},
            {{Cell::Label, "OUTRAS?", 0, 1}, {Cell::Memo, "FICQUES07A", 1, 1}},
            {{Cell::Label, "8-) É EPILÉTICO? ..........", 0, 1}, {Cell::YesNo, "FICQUES08", 1, 1}},
            {{Cell::Label, "9-) É HEMOFILICO? ..........", 0, 1}, {Cell::YesNo, "FICQUES09", 1, 1}},
            {{Cell::Label, "10 -) É DEFICIENTE VISUAL? ..........", 0, 1}, {Cell::YesNo, "FICQUES10", 1, 1}},
            {{Cell::Label, "11-) É DEFICIENTE FISICO? ..........", 0, 1}, {Cell::YesNo, "FICQUES11", 1, 1}},
            {{Cell::Label, "12-) É DIABÉTICO ..........", 0, 1}, {Cell::YesNo, "FICQUES12", 1, 1}},
            {{Cell::Label, "CASO AFIRMATIVO  É DEPENDENTE DE INSULINA?", 0, 1}, {Cell::YesNo, "FICQUES12A", 1, 1}},
            {{Cell::Label, "13-) É ASMATICO ..........", 0, 1}, {Cell::YesNo, "FICQUES13", 1, 1}},
            {{Cell::Label, "14-) ESTÁ FAZENDO ALGUM TRATAMENTO MEDICO..", 0, 1}, {Cell::YesNo, "FICQUES14", 1, 1}},
            {{Cell::Label, "QUAL?", 0, 1}, {Cell::Memo, "FICQUES14A", 1, 1}},
            {{Cell::Label, "15-) ESTA IGERINDO MEDICAÇÃO ESPECIFICA? ..........", 0, 1},
             {Cell::YesNo, "FICQUES15", 1, 1}},
            {{Cell::Label, "QUAL?", 0, 1}, {Cell::Memo, "FICQUES15A", 1, 1}},
            {{Cell::Label,
              "16-) EM CASO DE EMERGENCIA, NÃO SENDO LOCALIZADOS OS PAIS \n"
              "OU RESPONSAVEIS PELOS ALUNO, QUEM SEVERA SER AVISADO?",
              0, 1},
             {Cell::Memo, "FICQUES16", 1, 1}},
            {{Cell::Label, "17-) O ALUNO POSSUI ALGUM TIPO DE PLANO DE SAÚDE?", 0, 1},
             {Cell::Memo, "FICQUES17", 1, 1}}});

  // This tab uses five grid columns: questions take columns 0 to 3 with their answer at 4, and
  // full-width lines span all five.
  page = newPage(QStringLiteral("TabSheet3"), QStringLiteral("3ª PARTE"), &grid);
  addLines(page, grid,
           {{{Cell::Label, "O ALUNO ESTA AUTORIZADO A DEIXAR ESCOLA SOZINHO?", 0, 4}, {Cell::YesNo, "FICQUES18A", 4, 1}},
            {{Cell::Label, "EM CASO NEGATIVO AS UNICAS PESSOAS AUTORIZADOS A RETIRA-LO DA ESCOLA SÃO:", 0, 5}},
            {{Cell::Memo, "FICQUES18B", 0, 5}},
            {{Cell::Label, "O ALUNO TEM IRMÃOS?", 0, 4}, {Cell::YesNo, "FICQUES18C", 4, 1}},
            {{Cell::Label, "SE A RESPOSTA FOR SIM PREENCHA O QUADRO ABAIXO:", 0, 5}},
            {{Cell::Label, "NOME DO IRMÃO", 0, 1},
             {Cell::Label, "IDADE", 1, 1},
             {Cell::Label, "SÉRIE QUE ESTUDA", 2, 1},
             {Cell::Label, "EM QUAL ESCOLA ESTUDA", 3, 2}}});
  // The brothers and sisters: four lines of the same boxes.
  for (int i = 1; i <= 4; ++i) {
    // For i = 2 this gives FICQ18NOME2, FICQ18IDAD2, FICQ18SER2 and FICQ18ESC2; the byte arrays
    // live only for this iteration, which is enough because answer copies each text into a QString
    // before addLines returns.
    const QByteArray n = QByteArray::number(i);
    const QByteArray name = "FICQ18NOME" + n, age = "FICQ18IDAD" + n, serie = "FICQ18SER" + n, school = "FICQ18ESC" + n;
    // Only the first of these lines finds the sibling headings in headings_, so only its four
    // boxes get those labels as buddies; that line then leaves headings_ empty for the next.
    addLines(page, grid,
             {{{Cell::Text, name.constData(), 0, 1},
               {Cell::Text, age.constData(), 1, 1},
               {Cell::Text, serie.constData(), 2, 1},
               {Cell::Text, school.constData(), 3, 2}}});
  }
  addLines(page, grid,
           {{{Cell::Label, "18-) EM CASO DE EMERGÊNCIA, PARA QUAL HOSPITAL OU CLÍNICA O ALUNO DEVERÁ SER LEVADO?", 0, 5}},
            {{Cell::Memo, "FICQUES18", 0, 5}},
            {{Cell::Label, "RELIGIÃO?", 0, 1},
             {Cell::Text, "FICQUES18D", 1, 2},
             {Cell::Label, "PAIS SEPARADOS?", 3, 1},
             {Cell::YesNo, "FICQUES18F", 4, 1}},
            {{Cell::Label, "OBSERVAÇÕES:", 0, 1}},
            {{Cell::Memo, "FICQUES18E", 0, 5}}});
  // Runs after all pages because limits_ is filled in answer as each Text box is created; called
  // earlier it would see an empty list.
  uxa::core::limitToColumns(limits_, db, QStringLiteral("UXADFIC"));
  addButtons(layout, QStringLiteral("fbtn_gravar2"), QStringLiteral("fbtn_cancelar2"));

  // The questionnaire is the pupil's row without a school year; the yearly
  // remark rows of the records share unit and number and are left alone.
  openRow(db, QStringLiteral("SELECT * FROM UXADFIC WHERE FICNUMUNI = ? AND FICNUMMAT = ? AND FICANOLET = ?"),
          {unit, rgm, QString()}, QStringLiteral("UXADFIC"),
          {QStringLiteral("FICNUMUNI"), QStringLiteral("FICNUMMAT"), QStringLiteral("FICANOLET")}, true);
  // Comes after openRow and after every widget has been registered with the binder.
  showRow();
  pages_->setCurrentIndex(0);
}

// Each tab is a scroll area whose resizable inner widget carries the grid, so long pages scroll
// instead of growing the dialog; the grid goes back through grid and the inner page is returned as
// the parent for the cells.
QWidget* TFRM_FICHA_MEDICA::newPage(const QString& name, const QString& title, QGridLayout** grid) {
  auto* scroll = new QScrollArea(pages_);
  scroll->setWidgetResizable(true);
  auto* page = new QWidget(scroll);
  page->setObjectName(name);
  scroll->setWidget(page);
  pages_->addTab(scroll, title);
  *grid = new QGridLayout(page);
  return page;
}

// Each inner list is one grid line; items give their own column and span, so a line may leave
// columns empty.
void TFRM_FICHA_MEDICA::addLines(QWidget* page, QGridLayout* grid,
                                 std::initializer_list<std::initializer_list<Item>> lines) {
  for (const auto& line : lines) {
    // A new grid line below the last one.
    const int r = grid->rowCount();
    // An answer is named by the question before it on its line, or by the
    // heading above it on a line of headings alone (messages name the box).
    QLabel* question = nullptr;
    // Labels seen on this line since its last answer, by column; they become headings_ only if the
    // line ends without an answer after them.
    QMap<int, QLabel*> headings;
    for (const Item& item : line) {
      // A Label cell produces no answer widget and becomes the caption for the next answer on this
      // line.
      if (item.cell == Cell::Label) {
        question = label(QString::fromUtf8(item.text), page);
        headings.insert(item.column, question);
        grid->addWidget(question, r, item.column, 1, item.span);
        continue;
      }
      // Label texts are decoded as UTF-8 for their accents, while column names are taken as
      // Latin-1.
      QWidget* w = answer(item.cell, QString::fromLatin1(item.text), page);
      // A caption from this line wins; otherwise the heading in the same column of the previous
      // line is used. For example "OBSERVAÇÕES:" alone at column 0 becomes the buddy of the
      // FICQUES18E memo at column 0 on the next line; an answer with neither gets no buddy.
      if (QLabel* caption = question ? question : headings_.value(item.column)) caption->setBuddy(w);
      // Each caption serves one answer: once "PAIS SEPARADOS?" is given to FICQUES18F, a later
      // answer on the same line would not reuse it.
      question = nullptr;
      headings.clear();
      grid->addWidget(w, r, item.column, 1, item.span);
    }
    // A line that ends in an answer leaves headings_ empty, so headings reach only the line right
    // after them.
    headings_ = headings;
  }
}

// Returns the widget for one answer cell, named after its column and registered with the binder;
// addLines never passes Cell::Label, which yields nullptr.
QWidget* TFRM_FICHA_MEDICA::answer(Cell cell, const QString& column, QWidget* page) {
  using uxa::core::FieldKind;
  switch (cell) {
    case Cell::YesNo:
    // Both are combo boxes bound as ComboText; only their item lists differ.
    case Cell::Doctor: {
      auto* box = new QComboBox(page);
      box->setObjectName(column);
      if (cell == Cell::YesNo)
        box->addItems({QStringLiteral("N"), QStringLiteral("S")});
      else
        box->addItems({QStringLiteral("1 - HOMEOPATA"), QStringLiteral("2 - ALOPATA")});
      // A first questionnaire starts on the first answer; a box left without
      // an answer keeps what the row holds.
      box->setCurrentIndex(0);
      binder().add({box, column, FieldKind::ComboText});
      return box;
    }
    // Capped at 60 pixels high so the many memo answers keep the pages short.
    case Cell::Memo: {
      auto* m = new QPlainTextEdit(page);
      m->setObjectName(column);
      m->setMaximumHeight(60);
      binder().add({m, column, FieldKind::Memo});
      return m;
    }
    // Text boxes are the only widgets added to limits_, each paired with its column for
    // limitToColumns.
    case Cell::Text: {
      auto* e = new QLineEdit(page);
      e->setObjectName(column);
      uxa::core::forceUpperCase(e);
      binder().add({e, column, FieldKind::Text});
      limits_ << qMakePair(e, column);
      return e;
    }
    // Not bound as one column: the container holds six check boxes, each bound to its own disease
    // column through a custom load and store pair.
    case Cell::Diseases: {
      auto* boxes = new QWidget(page);
      auto* h = new QHBoxLayout(boxes);
      h->setContentsMargins(0, 0, 0, 0);
      const QStringList names = {QStringLiteral("CACHUMBA"), QStringLiteral("SARAMPO"), QStringLiteral("RUBEOLA"),
                                 QStringLiteral("CATAPORA"), QStringLiteral("ESCARLATINA"),
                                 QStringLiteral("COQUELUCHE")};
      const QStringList cols = diseaseColumns();
      for (int i = 0; i < cols.size(); ++i) {
        auto* c = new QCheckBox(names[i], boxes);
        c->setObjectName(cols[i]);
        QPointer<QCheckBox> box(c);
        // A new questionnaire writes "S" or "N" for each disease; a stored
        // one only the boxes the user changed.
        binder().addCustom(
            cols[i],
            [box](const QVariant& v) {
              // Only "S", after trimming spaces, checks the box; "N" and an empty or null value
              // all leave it unchecked. The state shown is kept in the dynamic property "shown".
              box->setChecked(v.toString().trimmed() == QLatin1String("S"));
              box->setProperty("shown", box->isChecked());
            },
            [box]() -> std::optional<QVariant> {
              // For example, a row holding "S" shows the box checked and stores "shown" as true;
              // left alone, the store returns nullopt, while unchecking returns "N". A box that
              // was never loaded has no valid "shown" and always returns S or N.
              const QVariant shown = box->property("shown");
              if (shown.isValid() && shown.toBool() == box->isChecked()) return std::nullopt;
              return QVariant(box->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
            });
        h->addWidget(c);
      }
      return boxes;
    }
    // Labels are placed by addLines directly, so this case has nothing to build.
    case Cell::Label:
      break;
  }
  return nullptr;
}

// Sets the key of a new row to the values openRow looked for, with FICANOLET empty, so the saved
// row is the one this form finds next time.
void TFRM_FICHA_MEDICA::initNewRow() {
  rows().setValue(QStringLiteral("FICNUMUNI"), unit_);
  rows().setValue(QStringLiteral("FICNUMMAT"), rgm_);
  rows().setValue(QStringLiteral("FICANOLET"), QString());
}

}  // namespace uxa::registers
