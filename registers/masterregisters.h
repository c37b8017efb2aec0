#pragma once
// The registers of the school's structure: teachers, séries, subjects,
// occurrence types and areas; and the guardian register.
#include <QMap>
#include <QString>
#include <initializer_list>

#include "core/forms/registerform.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace uxa::registers {

// Base of the registers of this file: the unit's rows, the school year in
// the "Ano Letivo:" label.
class UnitRegister : public uxa::core::RegisterForm {
  Q_OBJECT
 public:
  explicit UnitRegister(const uxa::core::Scope& scope, QWidget* owner);
  QString unit() const { return unit_; }

 protected:
  // A label and a control in a row of the edit page.
  void addRow(const QString& label, QWidget* control);
  // Rows of bound line edits from a table; a field without a maximum length
  // of its own takes the width of its text column in `widths`.
  void addFields(std::initializer_list<uxa::core::FieldRow> fields, const QMap<QString, int>& widths);
  // A drop-down of "X - TEXT" choices whose field keeps the code "X" (a
  // whole number with `asInteger`).
  void bindChoice(QComboBox* box, const QString& field, bool asInteger = false);
  // The first `chars` characters of the typed text, or all when 0.
  void searchPrefix(const QString& field, const QString& text, int chars);

  QString unit_;
};

// "Cadastro de Professores" (program 23).
class TFrm_Cadastro_Prof_Unit : public UnitRegister {
  Q_OBJECT
 public:
  explicit TFrm_Cadastro_Prof_Unit(const uxa::core::Scope& scope, QWidget* owner = nullptr);

 protected:
  void initNewRow() override;
  void searchRows(const QString& text) override;

 private:
  QComboBox* area_ = nullptr;
  QMap<QString, QString> areas_;  // code -> description
};

// "Cadastro de Classes" (program 24): the séries of the unit.
class TFrm_Cadastro_Classe_Unit : public UnitRegister {
  Q_OBJECT
 public:
  explicit TFrm_Cadastro_Classe_Unit(const uxa::core::Scope& scope, QWidget* owner = nullptr);
  // Séries are not deleted: the button opens the row for editing.
  bool remove() override;
  // "Seqüencia" is the série's place in the unit's order, from which the
  // next série of a pupil is found: a série is saved only with a number from
  // 1 to 999 that no other série of the unit holds (registers/seriesave.h).
  static QString sequenceMessage();

 protected:
  void initNewRow() override;
  void rowsLoaded() override;
  void searchRows(const QString& text) override;
  bool validate() override;
  // Waits for the série's positions like every save that places pupils.
  uxa::core::NumberedSave writeRow(bool inserting, QString* error) override;

 private:
  QComboBox* localizar_ = nullptr;
};

// "Cadastro de Dísciplinas" (program 25).
class Tcad_mat : public UnitRegister {
  Q_OBJECT
 public:
  explicit Tcad_mat(const uxa::core::Scope& scope, QWidget* owner = nullptr);
  bool add() override;
  bool edit() override;
  // "Não existe esse código!"
  static QString areaNotFoundMessage();

 protected:
  void initNewRow() override;
  void searchRows(const QString& text) override;
  void afterSave(bool inserted) override;
  void afterDelete(const QVariantMap& row) override;

 private:
  // Looks up the typed area code: shows its description and keeps the code.
  void lookUpArea();

  QLineEdit* codigo_ = nullptr;
  QLineEdit* area_ = nullptr;
  QLabel* areaNome_ = nullptr;
  QString areaCode_;       // the code the area box stands for
  QString areaLookedUp_;   // the text of the last look-up
  QMap<QString, QString> areas_;
  QString areasError_;     // why the areas could not be read, if they could not
};

// Occurrence types (program 26; its caption is "Cadastro de Área").
class TFrm_Cadastro_Ocorrencia_Unit : public UnitRegister {
  Q_OBJECT
 public:
  explicit TFrm_Cadastro_Ocorrencia_Unit(const uxa::core::Scope& scope, QWidget* owner = nullptr);
  // The list report "RELAÇÃO DE OCORRÊNCIA" in the preview.
  void imprimir();

 protected:
  void initNewRow() override;
  void searchRows(const QString& text) override;
};

// "Cadastro de Área" (program 27).
class TFrm_Cadastro_Area_Unit : public UnitRegister {
  Q_OBJECT
 public:
  explicit TFrm_Cadastro_Area_Unit(const uxa::core::Scope& scope, QWidget* owner = nullptr);

 protected:
  void initNewRow() override;
  void searchRows(const QString& text) override;
};

// "Cadastro de Responsáveis" (program 22): find a family by the father's or
// the mother's name, edit or delete it. Families are created by the student
// register only.
class Tcad_res : public UnitRegister {
  Q_OBJECT
 public:
  explicit Tcad_res(const uxa::core::Scope& scope, QWidget* owner = nullptr);
  // Lists the unit's families whose father's (or mother's) name begins with
  // the search text; an empty text leaves the list as it was.
  void buscar();
  bool remove() override;
  // "Exclusão não permitida: existem alunos ligados a este responsável."
  static QString familyInUseMessage();

 protected:
  void searchRows(const QString&) override {}
  void afterDelete(const QVariantMap& row) override;

 private:
  QComboBox* tipo_ = nullptr;
  QPushButton* buscar_ = nullptr;
};

}  // namespace uxa::registers
