/*
 * Specialises the look-up dialog for pupils, filling its rows with the roster's pupil search in
 * the scope's unit instead of a declared query. The "OK" button reads the student number of the
 * grid's current row and accepts the dialog with it, so the opener reads picked() after the dialog
 * is accepted.
 */
#include "core/forms/pupillookup.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "core/forms/formhelpers.h"
#include "core/roster/pupilsearch.h"
#include "platform/db/rowset.h"

namespace uxa::core {

PupilNameLookup::PupilNameLookup(const Scope& scope, QWidget* owner)
    : LookupDialog(scope, owner, QStringLiteral("Digite o Nome:"), QStringLiteral("EdLocalizar"),
                   {{QStringLiteral("ALUNUMMAT"), QStringLiteral("RGM")},
                    {QStringLiteral("ALUNOMALU"), QStringLiteral("Nome do Aluno")}}) {
  setWindowTitle(QStringLiteral("Localizar aluno..."));
  forceUpperCase(searchBox());
  searchButton()->setToolTip(QStringLiteral("Localizar..."));
  auto* okButton = new QPushButton(QStringLiteral("OK"), this);
  okButton->setObjectName(QStringLiteral("btnOK"));
  // Keeps "OK" from becoming the default button, so Enter in the search box does not accept the
  // dialog.
  okButton->setAutoDefault(false);
  mainLayout()->addWidget(okButton, 0, Qt::AlignRight);
  resize(520, 420);
  connect(okButton, &QPushButton::clicked, this, &PupilNameLookup::ok);
}

void PupilNameLookup::fill(const QString& text) { roster::searchPupils(rows(), scope().db(), scope().unit, {text}); }

QString PupilNameLookup::current() {
  // An empty result, or no current row, gives an empty number.
  if (rows().isEmpty() || rows().recNo() < 0) return QString();
  return rows().text(QStringLiteral("ALUNUMMAT"));
}

void PupilNameLookup::ok() {
  picked_ = current();
  // With no row chosen, the dialog stays open and picked() is left empty.
  if (!picked_.isEmpty()) accept();
}

}  // namespace uxa::core
