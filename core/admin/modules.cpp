/*
 * Builds a register form over the UXADMOD rows of the scope's unit. The list page gets the year
 * label and a grid. The edit page gets line edits and a combo box bound to columns, plus two
 * picture labels bound through custom read and write callbacks. Picture bytes are kept in
 * pictureBytes_, keyed by column name, and pictureChanged_ marks the ones replaced from a file.
 * The write callback gives a value only for those marked pictures. A double-click on a picture,
 * outside browse state, goes through loadPicture. Visualizar enlarges the sample label over the
 * edit page, and a press on it puts it back into sampleFrame.
 */
#include "core/admin/modules.h"

#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/admin/units.h"
#include "platform/db/sql.h"
#include "platform/messages/messages.h"

namespace uxa::core {

namespace {
const QString kSample = QStringLiteral("MODIMG");
const QString kSymbol = QStringLiteral("SIMBIMG");
}  // namespace

Tfrm_cadasdro_mod::Tfrm_cadasdro_mod(const uxa::core::Scope& scope, QWidget* owner) : RegisterForm(scope, owner) {
  setWindowTitle(QStringLiteral("Cadastro de Modulos do sistema"));
  unit_ = this->scope().unit;
  auto* lano = new QLabel(this->scope().year, listPage());
  lano->setObjectName(QStringLiteral("lano"));
  listLayout()->insertWidget(0, lano);

  // The fields on the left, the sample picture in its frame on the right.
  auto* area = new QWidget(editPage());
  // The area is sized from sampleFrame so the sample label, placed by geometry, fits inside it.
  // With the frame (374, 24, 354, 254), right() is 727 and bottom() is 277, so the minimum is 735
  // by 285.
  area->setMinimumSize(sampleFrame().right() + 8, sampleFrame().bottom() + 8);
  auto* fields = new QWidget(area);
  // The fields widget ends 10 pixels left of the frame (364 wide), so the form does not run under
  // the sample picture.
  fields->setGeometry(0, 0, sampleFrame().left() - 10, sampleFrame().bottom() + 8);
  auto* form = new QFormLayout(fields);
  auto* code = bindEdit(new QLineEdit(fields), QStringLiteral("MODNUMCOD"), FieldKind::Text, 4);
  // The code is shown but cannot be typed in or focused; MODNUMCOD is the column handed to
  // setNumbering below.
  code->setReadOnly(true);
  code->setFocusPolicy(Qt::NoFocus);
  form->addRow(QStringLiteral("Código do Modulo :"), code);
  form->addRow(QStringLiteral("Desc. do modulo :"),
               bindEdit(new QLineEdit(fields), QStringLiteral("MODDESMOD"), FieldKind::Text, 60));
  auto* group = new QComboBox(fields);
  // The list ends with an empty item, which gives the combo a blank choice.
  group->addItems({QStringLiteral("01 - Secretaria"), QStringLiteral("02 - Cadastros"), QStringLiteral("03 - Listas"),
                   QStringLiteral("04 - Documentos"), QStringLiteral("05 - Utilitários"), QString()});
  form->addRow(QStringLiteral("Grupo :"), bindCombo(group, QStringLiteral("MODNUMGRU")));
  form->addRow(QStringLiteral("Op. Menu:"),
               bindEdit(new QLineEdit(fields), QStringLiteral("MODCODMENU"), FieldKind::Text, 2));
  form->addRow(QStringLiteral("Linha de comando"),
               bindEdit(new QLineEdit(fields), QStringLiteral("MODCOMMOD"), FieldKind::Text, 40));
  // The symbol label is fixed at 64 by 64, and showPicture scales its image to that size keeping
  // the aspect ratio.
  auto* symbol = new QLabel(fields);
  symbol->setFixedSize(64, 64);
  form->addRow(QStringLiteral("Símbolo"), symbol);
  auto* ver = new QPushButton(QStringLiteral("Visualizar"), fields);
  ver->setObjectName(QStringLiteral("BtnVisualizar"));
  ver->setAutoDefault(false);
  form->addRow(ver);
  connect(ver, &QPushButton::clicked, this, [this] { visualizar(); });
  editLayout()->addWidget(area);
  editLayout()->addStretch(1);

  // The sample label is a child of the edit page, not of the layout, so it is placed by geometry
  // and raised above the fields; visualizar and restorePicture move it.
  auto* sample = new QLabel(editPage());
  sample->setGeometry(sampleFrame());
  sample->raise();
  pictures_.insert(kSample, sample);
  pictures_.insert(kSymbol, symbol);
  // Both labels get the same setup. The object name becomes the column name, which lets
  // eventFilter pass label->objectName() to loadPicture.
  for (auto it = pictures_.begin(); it != pictures_.end(); ++it) {
    QLabel* label = it.value();
    label->setObjectName(it.key());
    label->setFrameShape(QFrame::Box);
    label->setAlignment(Qt::AlignCenter);
    label->setToolTip(QStringLiteral("Duplo clique: carregar uma imagem"));
    label->installEventFilter(this);
    const QString field = it.key();
    bindCustom(
        field,
        [this, field](const QVariant& v) {
          // Reading a row clears the change flag, so a picture shown from the database is not
          // written back unless a file is loaded over it.
          pictureBytes_[field] = v.toByteArray();
          pictureChanged_[field] = false;
          showPicture(field);
        },
        [this, field]() -> std::optional<QVariant> {
          // An unchanged picture yields nullopt. A changed one whose bytes are empty yields a null
          // QVariant instead of an empty byte array.
          if (!pictureChanged_.value(field)) return std::nullopt;
          const QByteArray bytes = pictureBytes_.value(field);
          return bytes.isEmpty() ? QVariant() : QVariant(bytes);
        });
  }
  // The picture label "Exemplo" above its frame.
  auto* sampleLabel = new QLabel(QStringLiteral("Exemplo"), editPage());
  // The caption sits 18 pixels above the frame: with top 24 it is placed at y 6, 16 pixels high.
  sampleLabel->setGeometry(sampleFrame().left(), sampleFrame().top() - 18, 120, 16);

  // Only rows of this unit are listed, in code order. initNewRow sets the unit on new rows so that
  // they match this filter.
  setQuery(QStringLiteral("SELECT * FROM UXADMOD WHERE MODNUMUNI = ? ORDER BY MODNUMCOD"), {unit_});
  setUpdateTable(QStringLiteral("UXADMOD"), {QStringLiteral("MODNUMUNI"), QStringLiteral("MODNUMCOD")});
  setGridColumns({QStringLiteral("MODNUMCOD"), QStringLiteral("MODDESMOD"), QStringLiteral("MODNUMGRU")},
                 {QStringLiteral("Codigo"), QStringLiteral("Descrição"), QStringLiteral("Grupo")});
  setSearchField(QStringLiteral("MODDESMOD"));
  // Codes are numbered with 4 digits per MODNUMUNI, in the same table.
  setNumbering(QStringLiteral("MODNUMCOD"), 4, QStringLiteral("UXADMOD"), {QStringLiteral("MODNUMUNI")});
  load();
  // The index is added after load so it covers the loaded rows, and the first row by code becomes
  // current before the grid is synced.
  rows().addIndex(QStringLiteral("codigo"), {QStringLiteral("MODNUMCOD")});
  rows().setIndex(QStringLiteral("codigo"));
  rows().first();
  syncGrid();
}

void Tfrm_cadasdro_mod::initNewRow() { rows().setValue(QStringLiteral("MODNUMUNI"), unit_); }

// The audit text is the user, the moment and the saved row's description.
void Tfrm_cadasdro_mod::afterSave(bool) {
  audit(scope().user + QStringLiteral(" ") + auditMoment() + QStringLiteral(" Cad. modulo :") +
        rows().text(QStringLiteral("MODDESMOD")));
}

// The description is read from the row passed in, trimmed, rather than from rows().
void Tfrm_cadasdro_mod::afterDelete(const QVariantMap& row) {
  audit(scope().user + QStringLiteral(" ex ") + auditMoment() + QStringLiteral(" Cad. Modulo :") +
        db::trimmedText(row.value(QStringLiteral("MODDESMOD"))));
}

// Empty bytes, or bytes that QImage cannot decode, clear the label instead of showing a stale
// picture.
void Tfrm_cadasdro_mod::showPicture(const QString& field) {
  QLabel* label = pictures_.value(field);
  if (!label) return;
  QImage image;
  const QByteArray bytes = pictureBytes_.value(field);
  if (!bytes.isEmpty()) image.loadFromData(bytes);
  if (image.isNull()) {
    label->clear();
    return;
  }
  label->setPixmap(QPixmap::fromImage(image).scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// The file is decoded first and stored as BMP bytes through imageToBmp, so the column receives BMP
// data whatever the file's format. The change flag makes the next save write it.
bool Tfrm_cadasdro_mod::loadPicture(const QString& field, const QString& path) {
  if (!pictures_.contains(field)) return false;
  const QImage image(path);
  if (image.isNull()) {
    showError(QStringLiteral("Não foi possível ler a imagem ") + path);
    return false;
  }
  pictureBytes_[field] = imageToBmp(image);
  pictureChanged_[field] = true;
  showPicture(field);
  return true;
}

// The sample covers the whole edit page rectangle and is raised; showPicture rescales the image to
// the new size.
void Tfrm_cadasdro_mod::visualizar() {
  QLabel* sample = pictures_.value(kSample);
  sample->setGeometry(editPage()->rect());
  sample->raise();
  showPicture(kSample);
}

// Back in sampleFrame, the picture is rescaled down to the frame.
void Tfrm_cadasdro_mod::restorePicture() {
  QLabel* sample = pictures_.value(kSample);
  sample->setGeometry(sampleFrame());
  showPicture(kSample);
}

bool Tfrm_cadasdro_mod::eventFilter(QObject* watched, QEvent* event) {
  auto* label = qobject_cast<QLabel*>(watched);
  if (label && pictures_.values().contains(label)) {
    if (event->type() == QEvent::MouseButtonDblClick) {
      // In browse state the double-click is passed on, so pictures can only be replaced while a
      // row is being edited or inserted.
      if (rows().state() == db::RowSet::State::Browse) return false;
      const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Imagem"), scope().workDir,
                                                        QStringLiteral("Imagens (*.bmp *.jpg *.jpeg *.png *.gif)"));
      // A cancelled dialog gives an empty path; the event is still consumed.
      if (!path.isEmpty()) loadPicture(label->objectName(), path);
      return true;
    }
    // Only a press on the enlarged sample, whose geometry differs from sampleFrame, restores it; a
    // press on it inside its frame is passed on.
    if (event->type() == QEvent::MouseButtonPress && label == pictures_.value(kSample) &&
        label->geometry() != sampleFrame()) {
      restorePicture();
      return true;
    }
  }
  return RegisterForm::eventFilter(watched, event);
}

}  // namespace uxa::core
