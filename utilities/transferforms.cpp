/*
 * Three program forms (backup, student export, import) share one pattern built on
 * TransferProgress. A button handler first asks workMayBegin and disables its buttons. It then
 * hands a widget-free run a TransferMonitor whose progress callback comes from
 * TransferProgress::start, calls finish once the run returns, and reports the run as cancelled,
 * failed or done. While a run goes on, reject only raises the cancel flag, which the run sees at
 * its next progress call. registerTransferForms makes the three forms known to the FormRegistry by
 * class and object name, each with a factory.
 */
#include "utilities/transferforms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <algorithm>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "core/admin/siteexport.h"
#include "core/codelengths.h"
#include "core/courses.h"
#include "core/shell/programs.h"
#include "platform/db/errors.h"
#include "platform/messages/messages.h"
#include "platform/messages/runningwork.h"
#include "utilities/gradeimport.h"
#include "utilities/previousimport.h"
#include "utilities/studentexport.h"

namespace uxa::utilities {

using uxa::core::Scope;

namespace {

// The label's own font, bold and three points larger.
QLabel* heading(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont f = label->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 3);
  label->setFont(f);
  return label;
}

// Read-only and unwrapped, with both scroll bars always shown. Courier New, with a monospace hint
// for when it is absent, keeps the columns of exported lines aligned.
QTextEdit* memo(const QString& name, QWidget* parent) {
  auto* m = new QTextEdit(parent);
  m->setObjectName(name);
  m->setReadOnly(true);
  m->setLineWrapMode(QTextEdit::NoWrap);
  m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont f(QStringLiteral("Courier New"));
  f.setStyleHint(QFont::Monospace);
  m->setFont(f);
  return m;
}

// With autoDefault off, a button that takes the focus does not become the one Enter presses in a
// dialog.
QPushButton* button(const QString& name, const QString& text, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

}  // namespace

// ---------------------------------------------------------------------------

TransferProgress::TransferProgress(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PProgresso"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("pbprogresso"));
  // The bar counts in thousandths, so a share done of 0.4567 shows as 456.
  bar_->setRange(0, 1000);
  cancel_ = button(QStringLiteral("btcancela"), QStringLiteral("Cancelar"), this);
  row->addWidget(bar_, 1);
  row->addWidget(cancel_);
  connect(cancel_, &QPushButton::clicked, this, &TransferProgress::cancel);
  // Hidden until start(); finish() hides it again.
  hide();
}

// start() clears any earlier cancel and marks the run as running. It holds a RunningWork named
// after the window title until finish(), then shows the bar at zero and lets events run so the bar
// is drawn before the blocking run begins.
std::function<bool(double)> TransferProgress::start() {
  running_ = true;
  cancelled_ = false;
  work_ = std::make_unique<uxa::RunningWork>(QStringLiteral("a rotina \"%1\"").arg(window()->windowTitle()));
  bar_->setValue(0);
  show();
  QCoreApplication::processEvents();
  // The timer is shared so that every copy of the returned function uses one clock.
  auto shown = std::make_shared<QElapsedTimer>();
  shown->start();
  // The closure captures this, so it may only be called while the widget lives, as the synchronous
  // runs below do.
  return [this, shown](double done) {
    // The window answers every few hundredths of a second, so the run is
    // not slowed down and "Cancelar" is heard.
    if (shown->elapsed() >= 40 || done >= 1.0) {
      // int() truncates (0.9999 gives 999); the done >= 1.0 case bypasses the 40 ms wait, so the
      // last value always reaches the bar.
      bar_->setValue(int(done * 1000));
      QCoreApplication::processEvents();
      shown->restart();
    }
    // The end of the program stops the run as "Cancelar" does.
    return !cancelled_ && !uxa::stopRequested();
  };
}

// Releasing work_ ends the RunningWork. running() turns false again, so reject closes the form
// once more. cancelled_ is left set until the next start().
void TransferProgress::finish() {
  running_ = false;
  work_.reset();
  hide();
}

// ---------------------------------------------------------------------------

QDate Tfrm_backup::importDeadline() { return QDate(2009, 7, 9); }

// ano_ is fixed here, so a run uses the year the form was opened with.
Tfrm_backup::Tfrm_backup(const Scope& scope, QWidget* owner) : ProgramForm(scope, owner), ano_(scope.year) {
  setObjectName(QStringLiteral("TFRM_BACKUP"));
  setWindowTitle(QStringLiteral("Backup"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading(QStringLiteral("Cópia de segurança"), this));

  auto* top = new QHBoxLayout;
  sb1_ = new QToolButton(this);
  sb1_->setObjectName(QStringLiteral("sb1"));
  sb1_->setIcon(QIcon::fromTheme(QStringLiteral("media-floppy")));
  sb1_->setIconSize(QSize(32, 32));
  sb1_->setToolTip(QStringLiteral("Iniciar"));
  sb1_->setText(QStringLiteral("Iniciar"));
  sb1_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  cb1_ = new QCheckBox(QStringLiteral("Arq. Internet"), this);
  cb1_->setObjectName(QStringLiteral("cb1"));
  top->addWidget(sb1_);
  top->addWidget(cb1_);
  top->addStretch(1);
  layout->addLayout(top);

  m1_ = memo(QStringLiteral("m1"), this);
  layout->addWidget(m1_, 1);
  progress_ = new TransferProgress(this);
  layout->addWidget(progress_);

  bt1_ = button(QStringLiteral("bt1"), QStringLiteral("importa"), this);
  dbg1_ = new QTableWidget(this);
  dbg1_->setObjectName(QStringLiteral("DBG1"));
  dbg1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dbg1_->setMaximumHeight(140);
  layout->addWidget(bt1_, 0, Qt::AlignLeft);
  layout->addWidget(dbg1_);
  // The grade import from the Access file was a one-off of 2009: after its
  // last day the button and its grid are not on the form.
  const QDate today = scope.today.isValid() ? scope.today : QDate::currentDate();
  // The comparison is strict: on the deadline day itself the button still shows, and from the next
  // day on it is hidden. A valid scope.today takes the place of the system date.
  if (today > importDeadline()) {
    bt1_->hide();
    dbg1_->hide();
  }

  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  fbtnSair_ = button(QStringLiteral("fbtn_sair"), QStringLiteral("Sair"), this);
  bottom->addWidget(fbtnSair_);
  layout->addLayout(bottom);

  connect(sb1_, &QToolButton::clicked, this, &Tfrm_backup::sb1Click);
  connect(bt1_, &QPushButton::clicked, this, &Tfrm_backup::bt1Click);
  // Sair goes through reject, so the same run check applies to it.
  connect(fbtnSair_, &QPushButton::clicked, this, &Tfrm_backup::reject);
  resize(620, 480);
  sb1_->setFocus();
}

// The cancel only sets a flag; the run stops at its next progress call, and the handler that
// started it then re-enables the controls.
void Tfrm_backup::reject() {
  // Leaving during a run asks the run to stop; the form closes once it has.
  if (progress_->running()) {
    progress_->cancel();
    return;
  }
  ProgramForm::reject();
}

// Calling monitor() starts the progress bar as a side effect, so each call must be followed by
// progress_->finish().
TransferMonitor Tfrm_backup::monitor() {
  TransferMonitor m;
  m.line = [this](const QString& line) {
    m1_->append(line);
    // The run blocks the event loop between progress ticks, so the memo is painted at once after
    // each appended line.
    m1_->repaint();
  };
  // The colour applies to the text appended after it.
  m.colour = [this](const QColor& colour) { m1_->setTextColor(colour); };
  m.message = [](const QString& text) { uxa::showInfo(text); };
  m.progress = progress_->start();
  return m;
}

// "Iniciar" stays disabled for the run; each run re-enables it only on success or cancel.
void Tfrm_backup::sb1Click() {
  if (!uxa::workMayBegin()) return;
  sb1_->setEnabled(false);
  m1_->clear();
  if (cb1_->isChecked())
    runSiteFiles();
  else
    runBackup();
}

void Tfrm_backup::runBackup() {
  fbtnSair_->setEnabled(false);
  // The monitor is built, and its bar started, before the backup runs.
  const BackupResult r = uxa::utilities::runBackup(scope(), monitor());
  progress_->finish();
  fbtnSair_->setEnabled(true);
  if (r.cancelled) {
    m1_->append(QStringLiteral("Cópia de segurança cancelada: os arquivos anteriores foram mantidos."));
    sb1_->setEnabled(true);
    return;
  }
  if (!r.ok) {
    // As after any error of a file: the form must be opened again. A server
    // that went silent is told as the backup's.
    const bool silent = uxa::db::errorCause(r.error) == uxa::db::ErrorCause::ConnectionLost;
    uxa::showError(uxa::db::errorMessage(silent ? QStringLiteral("A cópia de segurança não foi feita.") : QString(),
                                         r.error));
    return;
  }
  sb1_->setEnabled(true);
}

// The writer's ExportProgress reuses the monitor's line and colour callbacks. m is captured by
// reference and outlives the call.
void Tfrm_backup::runSiteFiles() {
  fbtnSair_->setEnabled(false);
  TransferMonitor m = monitor();
  const SiteFilesResult r = uxa::utilities::runSiteFiles(
      scope(), ano_, m, [&](const QString& dir, QString* error) {
        uxa::core::ExportProgress p;
        p.addLine = m.line;
        p.setColour = m.colour;
        return uxa::core::exportaSite(scope().db(), dir, ano_, p, error);
      });
  progress_->finish();
  fbtnSair_->setEnabled(true);
  // Only ok is checked here: any failure shows the error and leaves "Iniciar" disabled.
  if (!r.ok) {
    uxa::showError(uxa::db::errorMessage(QString(), r.error));
    return;
  }
  sb1_->setEnabled(true);
}

// The source table is read before the bar starts. On failure only the error is shown and no
// control changes.
void Tfrm_backup::bt1Click() {
  if (!uxa::workMayBegin()) return;
  // An empty workDir falls back to the process's current directory.
  const QString dir = scope().workDir.isEmpty() ? QDir::currentPath() : scope().workDir;
  QString error;
  const auto source = uxa::mdb::readTable(gradeSourcePath(dir), QStringLiteral("uxadmed"), &error);
  if (!source) {
    uxa::showError(error);
    return;
  }
  // The grid shows the source rows before the import writes anything.
  showRows(dbg1_, source->columns, source->rows);
  bt1_->setEnabled(false);
  fbtnSair_->setEnabled(false);
  // Only progress is set: the import has no line, colour or message callbacks to call.
  TransferMonitor m;
  m.progress = progress_->start();
  const GradeImportResult r = importGrades(scope().db(), *source, m);
  progress_->finish();
  bt1_->setEnabled(true);
  fbtnSair_->setEnabled(true);
  if (r.cancelled)
    uxa::showInfo(QStringLiteral("Importação cancelada: nada foi gravado."));
  else if (!r.ok)
    uxa::showError(uxa::db::errorMessage(QStringLiteral("Importação não concluída: nada foi gravado."), r.error));
  else
    uxa::showInfo(r.summary());
}

// ---------------------------------------------------------------------------

Tfrm_export_aluno::Tfrm_export_aluno(const Scope& scope, QWidget* owner) : ProgramForm(scope, owner) {
  setObjectName(QStringLiteral("TFRM_EXPORT_ALUNO"));
  setWindowTitle(QStringLiteral("LISTAS DE CLASSE"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading(QStringLiteral("Exportação dos Dados dos Alunos"), this));

  auto* choice = new QHBoxLayout;
  rb1_ = new QRadioButton(QStringLiteral("Dados dos alunos"), this);
  rb1_->setObjectName(QStringLiteral("RB1"));
  rb1_->setChecked(true);
  rb2_ = new QRadioButton(QStringLiteral("Dados dos responsaveis"), this);
  rb2_->setObjectName(QStringLiteral("RB2"));
  choice->addWidget(rb1_);
  choice->addWidget(rb2_);
  choice->addStretch(1);
  layout->addLayout(choice);

  auto* boxes = new QHBoxLayout;
  auto typed = [this](const QString& name, const QStringList& items) {
    auto* box = new QComboBox(this);
    box->setObjectName(name);
    box->setEditable(true);
    box->addItems(items);
    // No item is chosen and the edit text is empty, so a fresh box exports every série or turma.
    box->setCurrentIndex(-1);
    box->setEditText(QString());
    // Typed text is not added to the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumContentsLength(4);
    return box;
  };
  cbser_ = typed(QStringLiteral("CBSER"), uxa::core::regularSeries(8));
  cbtur_ = typed(QStringLiteral("CBTUR"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                            QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F"),
                                            QStringLiteral("G"), QStringLiteral("H"), QStringLiteral("I"),
                                            QStringLiteral("J")});
  auto* lser = new QLabel(QStringLiteral("Série:"), this);
  lser->setBuddy(cbser_);
  auto* ltur = new QLabel(QStringLiteral("Turma:"), this);
  ltur->setBuddy(cbtur_);
  sb1_ = new QToolButton(this);
  sb1_->setObjectName(QStringLiteral("sb1"));
  sb1_->setIcon(QIcon::fromTheme(QStringLiteral("document-save")));
  sb1_->setIconSize(QSize(32, 32));
  sb1_->setText(QStringLiteral("Gerar"));
  sb1_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  sb1_->setToolTip(QStringLiteral("Gerar o arquivo"));
  boxes->addWidget(lser);
  boxes->addWidget(cbser_);
  boxes->addWidget(ltur);
  boxes->addWidget(cbtur_);
  boxes->addWidget(sb1_);
  boxes->addStretch(1);
  layout->addLayout(boxes);

  llin_ = new QLabel(this);
  llin_->setObjectName(QStringLiteral("llin"));
  layout->addWidget(llin_);
  m1_ = memo(QStringLiteral("m1"), this);
  // This description of the student file stays until a successful run replaces it with the lines
  // written.
  m1_->setPlainText(QStringLiteral(
      "DADOS DO ARQ A SER GERADO.\n"
      "RGM ; NOME DO ALUNO ; SEXO ; SERIE ; TURMA ; CHAMADA ; RESPONSAVEL ; NOME DO PAI ; FONE PAI ;\n"
      "NOME DA MÃE ; FONE MÃE ; ENDEREÇO ; BAIRRO ; CEP ; CIDADE ; ESTADO ; FONE ; NASCIMENTO"));
  layout->addWidget(m1_, 1);
  progress_ = new TransferProgress(this);
  layout->addWidget(progress_);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  fbtnSair_ = button(QStringLiteral("fbtn_sair"), QStringLiteral("Sair"), this);
  bottom->addWidget(fbtnSair_);
  layout->addLayout(bottom);

  connect(sb1_, &QToolButton::clicked, this, &Tfrm_export_aluno::sb1Click);
  connect(fbtnSair_, &QPushButton::clicked, this, &Tfrm_export_aluno::reject);
  // After a refusal the secretary corrects a box and tries again.
  for (QComboBox* box : {cbser_, cbtur_})
    connect(box, &QComboBox::editTextChanged, this, [this] {
      // The running check keeps "Gerar" disabled while a run is going on, whatever is typed.
      if (refused_ && !progress_->running()) sb1_->setEnabled(boxesFit());
    });
  resize(640, 460);
  rb1_->setFocus();
}

void Tfrm_export_aluno::reject() {
  if (progress_->running()) {
    progress_->cancel();
    return;
  }
  ProgramForm::reject();
}

// Both boxes' texts are checked together by codesFit against the série and turma code kinds.
bool Tfrm_export_aluno::boxesFit() const {
  using uxa::core::CodeKind;
  return uxa::core::codesFit({{CodeKind::Serie, cbser_->currentText()}, {CodeKind::Turma, cbtur_->currentText()}});
}

void Tfrm_export_aluno::sb1Click() {
  if (!uxa::workMayBegin()) return;
  // Cleared first, so edits made during this run do not re-enable "Gerar".
  refused_ = false;
  sb1_->setEnabled(false);
  fbtnSair_->setEnabled(false);
  TransferMonitor m;
  m.progress = progress_->start();
  // The radio buttons choose the kind. Each exported row's "RGM-NAME" goes to llin_ and is painted
  // at once, since the run blocks the event loop.
  const StudentExportResult r = exportStudents(
      scope(), rb1_->isChecked() ? StudentExportKind::Students : StudentExportKind::Guardians, cbser_->currentText(),
      cbtur_->currentText(), m, [this](const QString& row) {
        llin_->setText(row);
        llin_->repaint();
      });
  progress_->finish();
  fbtnSair_->setEnabled(true);
  if (r.cancelled) {
    llin_->setText(QStringLiteral("Exportação cancelada: nenhum arquivo foi gravado."));
    // After a cancel, "Gerar" comes back at once; the boxes need no correction.
    sb1_->setEnabled(true);
    return;
  }
  if (!r.ok) {
    uxa::showError(uxa::db::errorMessage(QString(), r.error));
    // "Gerar" comes back as soon as the boxes hold codes that can be
    // exported: at once when they already do (a file that could not be
    // written), else once a box is corrected.
    refused_ = true;
    sb1_->setEnabled(boxesFit());
    return;
  }
  // The memo joins with "\n" for display; the file itself ends each line with CR LF.
  m1_->setPlainText(r.lines.join(QLatin1Char('\n')));
  uxa::showInfo(QStringLiteral("Exportação Finalizada"));
  sb1_->setEnabled(true);
}

// ---------------------------------------------------------------------------

void showRows(QTableWidget* grid, const QStringList& fields, const QList<QVariantList>& rows) {
  grid->clear();
  grid->setColumnCount(fields.size());
  grid->setHorizontalHeaderLabels(fields);
  grid->setRowCount(rows.size());
  for (int r = 0; r < rows.size(); ++r)
    for (int c = 0; c < fields.size(); ++c) grid->setItem(r, c, new QTableWidgetItem(backupValue(rows[r].value(c))));
}

Tfrm_import::Tfrm_import(const Scope& scope, QWidget* owner) : ProgramForm(scope, owner) {
  setObjectName(QStringLiteral("frmimp"));
  setWindowTitle(QStringLiteral("Importação de dados dos alunos"));
  auto* layout = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  // Prefilled with the scope's year and limited to four characters.
  editAno_ = new QLineEdit(scope.year, this);
  editAno_->setObjectName(QStringLiteral("editAno"));
  editAno_->setMaxLength(4);
  auto* lano = new QLabel(QStringLiteral("Ano:"), this);
  lano->setBuddy(editAno_);
  ckres_ = new QCheckBox(QStringLiteral("Responsável"), this);
  ckres_->setObjectName(QStringLiteral("ckres"));
  ckcar_ = new QCheckBox(QStringLiteral("Carnes"), this);
  ckcar_->setObjectName(QStringLiteral("ckcar"));
  top->addWidget(lano);
  top->addWidget(editAno_);
  top->addWidget(ckres_);
  top->addWidget(ckcar_);
  // For a table that names no code page: chosen from its texts, or the one
  // the secretary knows it was written in.
  cbpagina_ = new QComboBox(this);
  cbpagina_->setObjectName(QStringLiteral("cbpagina"));
  // The item data is the code page's name handed to the import; "Automática" carries an empty
  // string.
  cbpagina_->addItem(QStringLiteral("Automática"), QString());
  cbpagina_->addItem(QStringLiteral("Windows-1252"), QStringLiteral("windows-1252"));
  cbpagina_->addItem(QStringLiteral("850"), QStringLiteral("IBM850"));
  auto* lpagina = new QLabel(QStringLiteral("Página de código:"), this);
  lpagina->setBuddy(cbpagina_);
  top->addWidget(lpagina);
  top->addWidget(cbpagina_);
  top->addStretch(1);
  layout->addLayout(top);

  auto bar = [this, layout](const QString& name, const QString& caption) {
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(caption, this);
    label->setMinimumWidth(110);
    auto* b = new QProgressBar(this);
    b->setObjectName(name);
    // A range of 0 to 1 at value 0 shows an empty bar until the run reports a real total.
    b->setRange(0, 1);
    b->setValue(0);
    row->addWidget(label);
    row->addWidget(b, 1);
    layout->addLayout(row);
    return b;
  };
  pgres_ = bar(QStringLiteral("pgres"), QStringLiteral("Responsaveis"));
  pgpag_ = bar(QStringLiteral("pgpag"), QStringLiteral("Pagamentos"));
  progress_ = new TransferProgress(this);
  layout->addWidget(progress_);

  dbgrid1_ = new QTableWidget(this);
  dbgrid1_->setObjectName(QStringLiteral("DBGrid1"));
  dbgrid1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(dbgrid1_, 1);

  auto* bottom = new QHBoxLayout;
  b1_ = button(QStringLiteral("b1"), QStringLiteral("Executar"), this);
  fechar_ = button(QStringLiteral("SpeedButton1"), QStringLiteral("&Fechar"), this);
  QFont bold = fechar_->font();
  bold.setBold(true);
  fechar_->setFont(bold);
  QPalette red = fechar_->palette();
  red.setColor(QPalette::ButtonText, Qt::red);
  fechar_->setPalette(red);
  bottom->addWidget(b1_);
  bottom->addStretch(1);
  bottom->addWidget(fechar_);
  layout->addLayout(bottom);

  connect(b1_, &QPushButton::clicked, this, &Tfrm_import::b1Click);
  connect(fechar_, &QPushButton::clicked, this, &Tfrm_import::reject);
  resize(640, 480);
  ckres_->setFocus();
}

void Tfrm_import::reject() {
  if (progress_->running()) {
    progress_->cancel();
    return;
  }
  ProgramForm::reject();
}

void Tfrm_import::b1Click() {
  if (!uxa::workMayBegin()) return;
  const QString dir = scope().workDir.isEmpty() ? QDir::currentPath() : scope().workDir;
  QString error;
  // An empty folder means failure, with the reason in error.
  const QString folder = importSourceFolder(dir, &error);
  if (folder.isEmpty()) {
    uxa::showError(error);
    return;
  }
  // The stop predicate only follows the end of the program; "Cancelar" reaches the run through
  // m.progress.
  const PreviousImportOptions options{ckres_->isChecked(), ckcar_->isChecked(), cbpagina_->currentData().toString(),
                                      [] { return uxa::stopRequested(); }};
  b1_->setEnabled(false);
  fechar_->setEnabled(false);
  TransferMonitor m;
  m.message = [](const QString& text) { uxa::showInfo(text); };
  m.ask = [](const QString& question) { return uxa::askYesNo(question); };
  m.progress = progress_->start();
  const PreviousImportResult r = runPreviousImport(scope().db(), folder, options, m, [this](int step, int done, int total) {
    // Step 1 fills the guardians' bar; any other step fills the payments' bar.
    QProgressBar* bar = step == 1 ? pgres_ : pgpag_;
    // A total of 0 gives a range of 0 to 1 rather than 0 to 0, which Qt draws as a busy indicator.
    bar->setRange(0, std::max(total, 1));
    bar->setValue(done);
  });
  progress_->finish();
  b1_->setEnabled(true);
  fechar_->setEnabled(true);
  // The grid is filled from r.shown before the outcome is examined, so it also shows rows after a
  // cancel or a failure.
  showRows(dbgrid1_, r.shown.fields, r.shown.rows);
  if (r.cancelled) {
    uxa::showInfo(QStringLiteral("Importação cancelada: nada foi gravado."));
    return;
  }
  if (!r.ok) {
    uxa::showError(uxa::db::errorMessage(QStringLiteral("Importação não concluída: nada foi gravado."), r.error));
    return;
  }
  // With neither box ticked nothing was written: the grid shows the
  // instalments and there is nothing to report.
  if (options.guardians || options.booklets) uxa::showInfo(r.summary(options.guardians, options.booklets));
}

// ---------------------------------------------------------------------------

void registerTransferForms() {
  // Each entry pairs a class name with an object name. The factory receives (owner, scope) and
  // passes them to the constructor in the reverse order.
  auto& registry = uxa::core::FormRegistry::instance();
  registry.add(QStringLiteral("Tfrm_backup"), QStringLiteral("frm_backup"),
               [](QWidget* owner, const Scope& scope) { return new Tfrm_backup(scope, owner); });
  registry.add(QStringLiteral("Tfrm_export_aluno"), QStringLiteral("frm_export_aluno"),
               [](QWidget* owner, const Scope& scope) { return new Tfrm_export_aluno(scope, owner); });
  registry.add(QStringLiteral("Tfrm_import"), QStringLiteral("frm_import"),
               [](QWidget* owner, const Scope& scope) { return new Tfrm_import(scope, owner); });
}

}  // namespace uxa::utilities
