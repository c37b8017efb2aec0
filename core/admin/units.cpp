/*
 * Provides the school-unit maintenance screen over UXADUNI, plus helpers for the unit's logo and
 * letterhead. The logo is held as bytes in logoBytes_: loadLogo replaces it with a BMP copy of the
 * chosen file, and showLogo draws it scaled. The letterhead is edited as rich text and stored as
 * RTF, and letterheadBytes turns plain text kept in the column into RTF. After each save, the
 * logged-in unit's letterhead is written to timbre.rtf, and every saved unit is announced through
 * UnitNotices with its code, name, logo bytes and RTF.
 */
#include "core/admin/units.h"

#include <QBuffer>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>

#include "core/forms/unitnotices.h"
#include "core/textfiles.h"
#include "platform/files/files.h"
#include "platform/messages/messages.h"
#include "platform/richtext/rtf.h"

namespace uxa::core {

// A null image gives empty bytes. Any other image is encoded in memory as BMP, whatever format it
// was read from.
QByteArray imageToBmp(const QImage& image) {
  if (image.isNull()) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return bytes;
}

QByteArray letterheadBytes(const QString& stored) {
  const QByteArray bytes = encodeText(stored);
  // Text that starts with "{\rtf" after trimming, or an empty column, is returned as encodeText's
  // bytes. Anything else is treated as plain text.
  if (bytes.trimmed().startsWith("{\\rtf") || stored.isEmpty()) return bytes;
  // Plain text kept in the column: written as a letterhead of its own lines.
  QTextDocument doc;
  // Each line of the plain text becomes its own paragraph before being written as RTF.
  doc.setPlainText(stored);
  return richtext::writeRtf(doc);
}

void writeLetterheadFile(const Scope& scope, const QByteArray& rtf) {
  uxa::writeWholeFile(scope.filePath(QStringLiteral("timbre.rtf")), rtf);
}

namespace {

// Each row gives a bound text field's label, column, kind and maximum length, in form order. The
// last row comes just before the letterhead in tab order.
const FieldRow kFields[] = {
    {"Nome:", "UNIDESUNI", FieldKind::Text, 50},
    {"Endereço:", "UNIDESEND", FieldKind::Text, 60},
    {"Bairro:", "UNIDESBAI", FieldKind::Text, 40},
    {"Cidade:", "UNIDESCID", FieldKind::Text, 40},
    {"Estado:", "UNIDESUFE", FieldKind::Text, 2},
    {"CEP:", "UNINUMCEP", FieldKind::Text, 10},
    {"Telefone:", "UNINUMTEL", FieldKind::Text, 20},
    {"C.G.C.:", "UNINUMCGC", FieldKind::Text, 20},
    {"Insc. Estadual:", "UNINUMINS", FieldKind::Text, 20},
    {"C.C.M.:", "UNINUMCCM", FieldKind::Text, 20},
    {"Secretaria:", "UNINOMSEC", FieldKind::Text, 20},
    {"Resp. ATA:", "UNINOMATA", FieldKind::Text, 60},
};

}  // namespace

TFrm_Cadastro_Unidade_Unit::TFrm_Cadastro_Unidade_Unit(const uxa::core::Scope& scope, QWidget* owner) : RegisterForm(scope, owner) {
  setWindowTitle(QStringLiteral("Cadastramento de Unidades Escolares"));
  auto* lano = new QLabel(this->scope().year, listPage());
  lano->setObjectName(QStringLiteral("lano"));
  listLayout()->insertWidget(0, lano);

  auto* top = new QHBoxLayout;
  auto* form = new QFormLayout;
  auto* code = bindEdit(new QLineEdit(editPage()), QStringLiteral("UNINUMUNI"), FieldKind::Text, 2);
  // The code cannot be edited or focused; its value comes from the two-digit numbering set up at
  // the end of the constructor.
  code->setReadOnly(true);
  code->setFocusPolicy(Qt::NoFocus);
  form->addRow(QStringLiteral("Código:"), code);
  QWidget* lastField = code;
  for (const FieldRow& f : kFields) {
    lastField = binder().add(f, editPage());
    form->addRow(QString::fromUtf8(f.label), lastField);
  }
  top->addLayout(form, 1);

  // The logo: a picture loaded from an image file.
  auto* logoBox = new QVBoxLayout;
  logoBox->addWidget(new QLabel(QStringLiteral("Logotipo:"), editPage()));
  logo_ = new QLabel(editPage());
  logo_->setObjectName(QStringLiteral("UNILOGO"));
  logo_->setFixedSize(160, 120);
  logo_->setFrameShape(QFrame::Box);
  logo_->setAlignment(Qt::AlignCenter);
  logoBox->addWidget(logo_);
  auto* chooseButton = new QPushButton(QStringLiteral("Carregar..."), editPage());
  chooseButton->setObjectName(QStringLiteral("BtnLogo"));
  chooseButton->setAutoDefault(false);
  logoBox->addWidget(chooseButton);
  logoBox->addStretch(1);
  top->addLayout(logoBox);
  editLayout()->addLayout(top);
  connect(chooseButton, &QPushButton::clicked, this, [this] { chooseLogo(); });
  bindCustom(
      QStringLiteral("UNILOGO"),
      [this](const QVariant& v) {
        // Loading a row clears logoChanged_, so the writer returns nullopt and the stored logo
        // stays unless loadLogo replaced it.
        logoBytes_ = v.toByteArray();
        logoChanged_ = false;
        showLogo();
      },
      [this]() -> std::optional<QVariant> {
        if (!logoChanged_) return std::nullopt;
        // A changed but empty logo writes NULL.
        return logoBytes_.isEmpty() ? QVariant() : QVariant(logoBytes_);
      });

  // The letterhead, edited as rich text and kept as RTF.
  editLayout()->addWidget(new QLabel(QStringLiteral("Timbre"), editPage()));
  timbre_ = new QTextEdit(editPage());
  timbre_->setObjectName(QStringLiteral("UNIDTIMBRE"));
  timbre_->setAcceptRichText(true);
  // Tab leaves the letterhead; the RTF it is kept in holds any character.
  timbre_->setTabChangesFocus(true);
  timbre_->setProperty("uxaAnyCharacter", true);
  editLayout()->addWidget(timbre_, 1);
  // Enter on the last box goes on into the letterhead; the logo's button
  // comes after it.
  QWidget::setTabOrder(lastField, timbre_);
  QWidget::setTabOrder(timbre_, chooseButton);
  bindCustom(
      QStringLiteral("UNIDTIMBRE"),
      [this](const QVariant& v) {
        const QString stored = v.toString();
        // Stored text that cannot be read as RTF, even after conversion, leaves the editor empty.
        if (stored.isEmpty() || !richtext::readRtf(letterheadBytes(stored), timbre_->document()))
          timbre_->clear();
        // Cleared after loading so that only the user's edits mark the letterhead as modified.
        timbre_->document()->setModified(false);
      },
      [this]() -> std::optional<QVariant> {
        // An untouched letterhead keeps its stored RTF as it is.
        if (!timbre_->document()->isModified()) return std::nullopt;
        // The RTF bytes become a QString one Latin-1 character per byte.
        return QVariant(QString::fromLatin1(richtext::writeRtf(*timbre_->document())));
      });
  // A hidden editor that afterSave uses only to parse the saved letterhead.
  retim_ = new QTextEdit(this);
  retim_->setObjectName(QStringLiteral("retim"));
  retim_->hide();

  setQuery(QStringLiteral("SELECT * FROM UXADUNI ORDER BY UNINUMUNI"));
  setUpdateTable(QStringLiteral("UXADUNI"), {QStringLiteral("UNINUMUNI")});
  setGridColumns({QStringLiteral("UNINUMUNI"), QStringLiteral("UNIDESUNI"), QStringLiteral("UNIDESEND"),
                  QStringLiteral("UNIDESBAI"), QStringLiteral("UNIDESCID"), QStringLiteral("UNINUMTEL"),
                  QStringLiteral("UNINUMCEP"), QStringLiteral("UNINUMCGC")},
                 {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Endereço"),
                  QStringLiteral("Bairro"), QStringLiteral("Cidade"), QStringLiteral("Telefone"), QStringLiteral("CEP"),
                  QStringLiteral("CGC/CNPJ")});
  setNumbering(QStringLiteral("UNINUMUNI"), 2, QStringLiteral("UXADUNI"));
  load();
}

void TFrm_Cadastro_Unidade_Unit::searchRows(const QString& text) {
  // The first two letters typed find the unit.
  if (text.isEmpty()) return;
  db::LocateOptions options;
  options.partial = true;
  options.caseInsensitive = true;
  // Only the first two characters count: "ESCOLA" and "ES" find the same row, by a partial
  // case-insensitive match on UNIDESUNI.
  rows().locate(QStringLiteral("UNIDESUNI"), text.left(2), options);
}

void TFrm_Cadastro_Unidade_Unit::showLogo() {
  QImage image;
  // Empty bytes, or data QImage cannot decode, clear the label.
  if (!logoBytes_.isEmpty()) image.loadFromData(logoBytes_);
  if (image.isNull()) {
    logo_->clear();
    return;
  }
  // Scaled to fit the fixed 160x120 label, keeping the aspect ratio.
  logo_->setPixmap(QPixmap::fromImage(image).scaled(logo_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

bool TFrm_Cadastro_Unidade_Unit::loadLogo(const QString& path) {
  const QImage image(path);
  if (image.isNull()) {
    showError(QStringLiteral("Não foi possível ler a imagem ") + path);
    return false;
  }
  // Whatever the file's format, the bytes kept and later stored are BMP.
  logoBytes_ = imageToBmp(image);
  logoChanged_ = true;
  showLogo();
  return true;
}

void TFrm_Cadastro_Unidade_Unit::chooseLogo() {
  const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Logotipo"), scope().workDir,
                                                    QStringLiteral("Imagens (*.bmp *.jpg *.jpeg *.png *.gif)"));
  // A cancelled dialog returns an empty path, and nothing changes.
  if (!path.isEmpty()) loadLogo(path);
}

void TFrm_Cadastro_Unidade_Unit::afterSave(bool) {
  const QString code = rows().text(QStringLiteral("UNINUMUNI"));
  // Taken from the saved row; plain text is converted to RTF first.
  const QByteArray rtf = letterheadBytes(rows().value(QStringLiteral("UNIDTIMBRE")).toString());
  // Only the logged-in unit's letterhead is the file the run starts from.
  if (code == scope().unit) {
    if (!richtext::readRtf(rtf, retim_->document())) retim_->clear();
    writeLetterheadFile(scope(), rtf);
  }
  // Announced for every saved unit, with the logo bytes as this form holds them.
  UnitNotices::instance().announce({code, rows().text(QStringLiteral("UNIDESUNI")), logoBytes_, rtf});
}

}  // namespace uxa::core
