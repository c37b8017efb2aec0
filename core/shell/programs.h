#pragma once
// The numbered programs: the menu table, the registry of program form
// classes, the rights check and the opener.
#include <QDialog>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>

class QScrollArea;

#include "core/forms/programform.h"
#include "core/scope.h"

namespace uxa::core {

// ---------------------------------------------------------------------------
// Program forms

// Creates a form of a class in the scope it is given.
using FormFactory = std::function<QDialog*(QWidget* owner, const Scope& scope)>;

// Program form classes by name, each with its form variable (the one
// instance that exists while the form is open).
class FormRegistry {
 public:
  static FormRegistry& instance();
  void add(const QString& className, const QString& formVariable, FormFactory factory);
  bool has(const QString& className) const;
  QString formVariable(const QString& className) const;
  // Creates a form of the class in the run's scope as it stands.
  QDialog* create(const QString& className, QWidget* owner) const;
  // The form variable of a class (empty while no instance exists).
  QPointer<QDialog>& variable(const QString& className);
  void clear();

 private:
  struct Entry {
    QString formVariable;
    FormFactory factory;
  };
  QMap<QString, Entry> classes_;
  QMap<QString, QPointer<QDialog>> variables_;
};

// ---------------------------------------------------------------------------
// The menu table

enum class OpenWay { Generic, Direct, CloseMain, Repair, None };

struct FormVariant {
  QSet<int> models;  // empty: the class for every other model
  QString className;
};

struct MenuEntry {
  QString item;       // object name of the menu entry
  QString menuPath;   // "Secretaria", "Documentos/Histórico", "" for the menu bar
  QString caption;
  int number = 0;     // program number; 0 for none
  OpenWay way = OpenWay::None;
  QList<FormVariant> variants;
  bool disabled = false;
  bool hidden = false;
  bool separatorBefore = false;
  QString toolButton;  // toolbar button that clicks this entry
  QString hint;
  QString captionOverride;  // caption given to the form before it is shown
  // The screen's name on the title strip when its caption names another
  // screen (several forms share the caption "LISTAS DE CLASSE").
  QString titleStrip;
};

// Every entry in menu order.
const QList<MenuEntry>& menuTable();
// The top-level menus in order.
QStringList menuBarOrder();
// The caption of a menu of the bar or a sub-menu, with its underlined
// letter ("&Secretaria"); Alt and that letter open it.
QString menuTitle(const QString& menu);
// The toolbar buttons, left to right.
QStringList toolbarOrder();
// The form class an entry opens for a school model ("" when none).
QString formClassFor(const MenuEntry& entry, int model);

// ---------------------------------------------------------------------------
// Rights

// "Corva" + number as "000" + "-" + caption.
QString programCode(int number, const QString& caption);
// The number in characters 6 to 8 of a program code (0 when not a number).
int numberFromCode(const QString& code);
// True when character `number` (from 1) of the rights string is 'S'.
bool hasRight(const QString& rights, int number);

// "Acesso negado."
QString accessDeniedMessage();
// "ano letivo não pode estar vazio"
QString emptyYearMessage();

// Checks the logged-in user's right to the program of `code`; shows
// "Acesso negado." when refused, and the run log keeps the refusal.
bool verificaAcesso(const QString& code);

// ---------------------------------------------------------------------------
// Showing program forms

// Where forms are docked: a scrolling area inside the main window's client
// area (left 2, title strip + 70, width 790, down to the bottom of the
// window). A docked form becomes a child of the area's page, 790 wide and as
// tall as the space left (taller when its contents need it: the area then
// scrolls). While a form is open the menu, toolbar and title strip stay
// visible and inactive (`setBusy`). Without an area (no main window) a form
// is shown as a window of its own.
struct DockFrame {
  QWidget* owner = nullptr;         // the main window
  QScrollArea* area = nullptr;      // its page holds the docked forms
  std::function<void(bool busy)> setBusy;
};
void setDockFrame(const DockFrame& frame);
const DockFrame& dockFrame();
// Fits the docked forms to the dock area's size (after the window resized).
void fitDockedForms();
// The forms docked now, the innermost last.
QList<QDialog*> dockedForms();
// Before the main window closes: asks once when a docked form holds unsaved
// values; true when the program may end ("Sim" or nothing unsaved). The forms
// are then closed without asking again, innermost first.
bool closeDockedForms();

// The name a form gives the title strip when its caption names another
// screen (a dynamic property; the caption still makes the program code).
inline constexpr char kTitleStripProperty[] = "titleStrip";

// Shows a created program form: refuses it with an empty year or without the
// right (freeing it), otherwise shows it modally, docked, and returns after it
// closed. Returns true when shown.
// `setTitle` receives the title line ("Corva" + number + "-" + caption).
bool exibeForm(QDialog* form, int number);
// Creates the form of `className` (when its variable is empty) and shows it.
bool abrePrograma(int number, const QString& className, QWidget* owner = nullptr);
// Opens the program of a menu entry, with the variant of the current school model.
bool openEntry(const MenuEntry& entry, QWidget* mainWindow);

// The title line shown while a program is open ("MENU PRINCIPAL" otherwise).
void setTitleSink(std::function<void(const QString&)> sink);

}  // namespace uxa::core
