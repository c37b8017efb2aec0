/*
 * Keeps the registry of program forms, the table of menu entries, and the code that checks a
 * user's rights and shows a form, either docked in the main window's scroll area or as a fixed
 * modal dialog. A menu entry picks its form class by the school model (formClassFor), openEntry or
 * abrePrograma find the registered factory and the form variable, and exibeForm checks the school
 * year and the right, sets the title and runs the form modally. Each form variable is a QPointer,
 * so a screen cannot open a second time while one copy lives. Docked forms stack in g_docked, and
 * they dock only after setDockFrame has given an area.
 */
#include "core/shell/programs.h"
#include "core/numbers.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QScrollArea>

#include "core/accesstrace.h"
#include "core/forms/codeboxes.h"
#include "core/forms/keynavigation.h"
#include "core/shell/context.h"
#include "core/shell/look.h"
#include "platform/messages/messages.h"

namespace uxa::core {

// ---------------------------------------------------------------------------

FormRegistry& FormRegistry::instance() {
  // A function-local static, so it is built on first use and shared by every caller for the whole
  // run.
  static FormRegistry registry;
  return registry;
}

// Adding a class name that is already registered replaces its entry, because QMap::insert
// overwrites.
void FormRegistry::add(const QString& className, const QString& formVariable, FormFactory factory) {
  classes_.insert(className, Entry{formVariable, std::move(factory)});
}

bool FormRegistry::has(const QString& className) const { return classes_.contains(className); }

QString FormRegistry::formVariable(const QString& className) const {
  return classes_.value(className).formVariable;
}

// Returns nullptr for an unregistered class or an empty factory. Otherwise every created form
// deletes itself on close, carries its class name in the "formClass" property and has its code
// boxes limited.
QDialog* FormRegistry::create(const QString& className, QWidget* owner) const {
  auto it = classes_.find(className);
  if (it == classes_.end() || !it->factory) return nullptr;
  // The factory receives the current scope, so the form is built for the context active at this
  // moment.
  QDialog* form = it->factory(owner, currentScope());
  if (form) {
    form->setAttribute(Qt::WA_DeleteOnClose);
    // A name the factory already set is kept; only an unnamed form takes the form variable's name.
    if (form->objectName().isEmpty()) form->setObjectName(it->formVariable);
    form->setProperty("formClass", className);
    limitCodeBoxes(form);
  }
  return form;
}

// Slots are keyed by form variable, not by class, so classes that share a form variable share one
// slot. For an unregistered class the key is the default Entry's empty name, which is why
// openProgram calls has() first.
QPointer<QDialog>& FormRegistry::variable(const QString& className) {
  return variables_[classes_.value(className).formVariable];
}

// Empties both maps, so the form variables go together with the factories.
void FormRegistry::clear() {
  classes_.clear();
  variables_.clear();
}

// ---------------------------------------------------------------------------

const QList<MenuEntry>& menuTable() {
  // Built once, on the first call, by the lambda below; the table keeps the order of the e(...)
  // calls.
  static const QList<MenuEntry> table = [] {
    QList<MenuEntry> t;
    // Each call appends one MenuEntry. The arguments, in order: item, menu path, caption, program
    // number, open way, form variants, disabled, hidden, separator before, toolbar button name and
    // hint. Empty strings mean no path part, button or hint.
    auto e = [&t](const char* item, const char* menuPath, const char* caption, int number, OpenWay way,
                  QList<FormVariant> variants, bool disabled, bool hidden, bool separatorBefore,
                  const char* toolButton, const char* hint) {
      MenuEntry m;
      m.item = QString::fromUtf8(item);
      m.menuPath = QString::fromUtf8(menuPath);
      m.caption = QString::fromUtf8(caption);
      m.number = number;
      m.way = way;
      m.variants = std::move(variants);
      m.disabled = disabled;
      m.hidden = hidden;
      m.separatorBefore = separatorBefore;
      m.toolButton = QString::fromUtf8(toolButton);
      m.hint = QString::fromUtf8(hint);
      t << m;
    };
  // A variant with an empty model list is the fallback class, used for any school model.
  e("sec01", "Secretaria", "01 - &Médias por Turma", 1, OpenWay::Direct, {{{}, "Tentra_med"}}, false, false, false, "SpeedButton5", "Médias por turma");
  e("sec02", "Secretaria", "02 - Média por turma mod2", 2, OpenWay::Generic, {{{}, "Tentra_med2"}}, true, false, false, "", "");
  e("sec03", "Secretaria", "03 - Médias por aluno", 2, OpenWay::Generic, {{{}, "Tentra_med_alu"}}, false, false, false, "SpeedButton11", "Médias por ALuno");
  e("sec04", "Secretaria", "04 - Notas Bimestrais - DP (Turma)", 4, OpenWay::Generic, {{{}, "Tentra_med2_DP"}}, true, false, false, "", "");
  e("sec05", "Secretaria", "05 - Resultados por turma (ATA)", 6, OpenWay::Generic, {{{}, "Tentra_res"}}, false, false, false, "", "");
  e("sec06", "Secretaria", "06 - Aulas Dadas", 16, OpenWay::Direct, {{{}, "Tentra_aula"}}, false, false, false, "SB6", "Aulas Dadas");
  e("sec07", "Secretaria", "07 - Notas do Histórico", 7, OpenWay::Generic, {{{}, "Tentra_his2"}}, false, false, false, "", "");
  e("sec08", "Secretaria", "08 - Notas do Histórico Mod 2", 8, OpenWay::Generic, {{{}, "TFrm_dig_hist"}}, false, false, false, "SpeedButton3", "Digitação de Notas do Hitórico");
  e("sec09", "Secretaria", "09 - Carga Horária", 9, OpenWay::Generic, {{{}, "Tentra_CH"}}, false, false, false, "SB7", "Carga Horaria");
  e("sec10", "Secretaria", "10 - Grade Curricular", 10, OpenWay::Direct, {{{}, "Tentra_gra"}}, false, false, false, "SB9", "Grade Curricular");
  // With model 3 this entry opens TENTRA_OCOR_ujo; with any other model it opens Tentra_ocor.
  e("sec11", "Secretaria", "11 - Ocorrências", 11, OpenWay::Generic, {{{3}, "TENTRA_OCOR_ujo"}, {{}, "Tentra_ocor"}}, false, false, false, "", "");
  e("sec12", "Secretaria", "12 - Dispensa dos alunos", 12, OpenWay::Direct, {{{}, "Tentra_dsp"}}, false, false, false, "", "");
  // CloseMain and Repair entries have no variants, so formClassFor returns an empty class for them
  // and openEntry does not open them.
  e("FinalizaoSistema1", "Secretaria", "Finaliza o Sistema", 0, OpenWay::CloseMain, {}, false, false, true, "", "");
  e("cad01", "Cadastros", "21  -  Cadastro de Alunos", 21, OpenWay::Direct, {{{}, "TFrm_CadAluno_Unit"}}, false, false, false, "SB8", "Cadastro de Aluno");
  e("cad02", "Cadastros", "22  -  Cadastro de Responsáveis", 22, OpenWay::Generic, {{{}, "Tcad_res"}}, false, false, false, "", "");
  e("cad03", "Cadastros", "23  -  Cadastro de Professores", 23, OpenWay::Generic, {{{}, "TFrm_Cadastro_Prof_Unit"}}, false, false, false, "", "");
  e("cad04", "Cadastros", "24  -  Cadastro de Classes", 24, OpenWay::Generic, {{{}, "TFrm_Cadastro_Classe_Unit"}}, false, false, false, "", "");
  e("cad05", "Cadastros", "25  -  Cadastro de Disciplinas", 25, OpenWay::Generic, {{{}, "Tcad_mat"}}, false, false, false, "", "");
  e("cad06", "Cadastros", "26  -  Cadastro de  Ocorrências", 26, OpenWay::Generic, {{{}, "TFrm_Cadastro_Ocorrencia_Unit"}}, false, false, false, "", "");
  e("cad07", "Cadastros", "27  -  Cadastro de Área", 27, OpenWay::Generic, {{{}, "TFrm_Cadastro_Area_Unit"}}, false, false, false, "", "");
  // Hidden entries with OpenWay::None and number 0 open nothing.
  e("cad08", "Cadastros", "28  -  Cadastro de Moeda", 0, OpenWay::None, {}, false, true, false, "", "");
  e("cad09", "Cadastros", "29  -  Cadastro de Índice", 0, OpenWay::None, {}, false, true, false, "", "");
  e("cad10", "Cadastros", "30 -  Cadastro de Parametros", 30, OpenWay::Generic, {{{}, "TFrm_PARAMETROS_Unit"}}, false, false, false, "", "");
  e("cad11", "Cadastros", "31 -  Cadastramento de Unidades Escolares", 31, OpenWay::Direct, {{{}, "TFrm_Cadastro_Unidade_Unit"}}, false, false, false, "", "");
  e("cad12", "Cadastros", "32 -  Cadastro de  modulos do Sistema", 32, OpenWay::Generic, {{{}, "Tfrm_cadasdro_mod"}}, false, false, false, "", "");
  e("N33AdministraodeSenhasProfessor1", "Cadastros", "33 - Administração de Senhas (Professor)", 33, OpenWay::Generic, {{{}, "TFrm_SENHA_PRO"}}, false, false, false, "", "");
  e("Listas2", "", "Listas", 43, OpenWay::Generic, {{{}, "Tfrm_face"}}, false, false, false, "", "");
  e("doc1", "Documentos/Histórico", "61 - Histórico do Ensino Fundamental mod1", 61, OpenWay::Generic, {{{}, "Trel_hist_mod4"}}, false, false, false, "SpeedButton1", "Histórico do Ensino Fundamental");
  e("doc02", "Documentos/Histórico", "62 - Historico do Ensino Médio", 62, OpenWay::Generic, {{{}, "TREL_HISMED_mod4"}}, false, false, false, "SpeedButton6", "Histórico do ensino Médio");
  e("N901", "Documentos/Histórico", "90 - Histórico do Ensino Fundamental 9 anos", 90, OpenWay::Generic, {{{}, "Trel_hisFUN_9"}}, false, false, false, "", "");
  e("N91Histrico1", "Documentos/Histórico", "91 - Histórico do Ensino Médio mod 2", 0, OpenWay::None, {}, true, true, false, "", "");
  e("dochCN", "Documentos/Histórico", "86 - Curso Normal", 86, OpenWay::Generic, {{{}, "Trel_his_normal_ujo"}}, false, true, false, "", "");
  e("doc03", "Documentos/Boletim Escolar", "63 - Boletim c/média por turma", 63, OpenWay::Generic, {{{}, "TREL_BOLE_tavro"}}, false, false, false, "", "");
  e("doc04", "Documentos/Boletim Escolar", "64 - Boletim para Matricial", 64, OpenWay::Generic, {{{}, "TREL_IND2"}}, false, false, false, "", "");
  e("doc05", "Documentos/Boletim Escolar", "65 - Boletim Escolar Vertical", 65, OpenWay::Generic, {{{3, 7}, "TREL_BOLE_ujo"}, {{}, "TREL_BOLE_RUV"}}, false, false, false, "SB3", "Boletim escolar 1º G");
  e("doc06", "Documentos/Boletim Escolar", "66 - Boletim Horizontal", 1, OpenWay::Generic, {{{}, "TREL_BOLE2"}}, false, false, false, "", "");
  e("N67Boletimduplo1", "Documentos/Boletim Escolar", "67 - Boletim duplo", 63, OpenWay::Generic, {{{}, "TREL_BOLE_PARCIAL"}}, false, false, false, "", "");
  e("doc07", "Documentos/Requerimento de Matrícula", "67 - Requerimento de Matrícula MOD1", 67, OpenWay::Generic, {{{}, "TREL_REQ"}}, false, false, false, "", "");
  e("doc08", "Documentos/Requerimento de Matrícula", "68 - Requerimento de Matrícula MOD2", 68, OpenWay::Generic, {{{}, "TREL_REQMAT"}}, false, false, false, "", "");
  e("doc09", "Documentos/Lençol", "69 - Notas", 69, OpenWay::Generic, {{{6}, "Trel_lenco_tavro"}, {{}, "Trel_lenco"}}, false, false, false, "", "");
  e("doc10", "Documentos/Lençol", "70 - Recuperações", 70, OpenWay::Generic, {{{6}, "Trel_lenco2_tavro"}, {{}, "Trel_lenco_mod2"}}, false, false, false, "", "");
  e("doc11", "Documentos/Lençol", "71 - Faltas", 71, OpenWay::Generic, {{{6}, "Trel_lenco_Faltas_tavro"}, {{}, "Trel_lencoFaltas"}}, false, false, false, "", "");
  e("doc12", "Documentos/Declarações", "72 - Frequencia", 72, OpenWay::Generic, {{{3}, "TREL_DFRE_ujo"}, {{}, "TREL_DFRE"}}, false, false, false, "", "");
  e("doc13", "Documentos/Declarações", "73 - Transferencia", 73, OpenWay::Generic, {{{3}, "TREL_DTRAN_ujo"}, {{}, "TREL_DTRAN"}}, false, false, false, "", "");
  e("doc14", "Documentos/Declarações", "74 - Conclusão", 74, OpenWay::Generic, {{{}, "TREL_Dconclusao"}}, false, false, false, "", "");
  e("doc15", "Documentos", "75 -  Ata de notas", 75, OpenWay::Generic, {{{}, "Trel_ata"}}, false, false, false, "SB4", "Ata de notas");
  e("doc16", "Documentos", "76 - Ata de Resultados Finais", 76, OpenWay::Generic, {{{}, "TREL_ATAR_ruv"}}, false, false, false, "sbRGA", "Ata de resultados finais");
  e("doc17", "Documentos", "77 - Livro de Matrículas", 77, OpenWay::Generic, {{{}, "TREL_LIVRO"}}, false, false, false, "SB5", "Livro de matrículas");
  e("doc18", "Documentos", "78 - Aluno em Recuperação", 78, OpenWay::Direct, {{{}, "TFRM_RECUPERACAO1_UNIT"}}, false, false, false, "", "");
  e("doc19", "Documentos", "79 - &Ocorrencias", 79, OpenWay::Direct, {{{}, "Trel_ocor"}}, false, false, false, "", "");
  e("doc20", "Documentos", "80 - Ficha do Bimestre", 80, OpenWay::Generic, {{{}, "TREL_NORMA"}}, false, false, false, "", "");
  e("doc21", "Documentos", "81 - ficha p/conselho", 81, OpenWay::Generic, {{{3}, "TREL_fic_cons_ujo"}, {{}, "TREL_BOLE7"}}, false, false, false, "", "");
  e("doc22", "Documentos", "82 - Ficha de transferência", 82, OpenWay::Generic, {{{3}, "TREL_fic_tran_ujo"}, {{}, "TREL_INDT"}}, false, false, false, "", "");
  e("doc23", "Documentos", "83 - Ficha Individual", 83, OpenWay::Generic, {{{3}, "TREL_IND_UJO"}, {{6}, "TREL_IND_tavro"}, {{}, "TREL_IND5"}}, false, false, false, "", "");
  e("N85Fichadematricula1", "Documentos", "85 - Ficha de matricula", 85, OpenWay::Generic, {{{}, "TREL_fic_mat_ujo"}}, false, false, false, "", "");
  e("doc24", "Documentos", "84 - Certificado", 84, OpenWay::Generic, {{{6}, "TREL_CERT_tavro"}, {{}, "TREL_CERT"}}, false, false, false, "", "");
  e("N04Carteirinhas1", "Documentos", "04 - Carteirinhas", 4, OpenWay::Direct, {{{}, "Tlista_cart"}}, false, false, false, "", "");
  e("N87FichaMedica1", "Documentos", "87 - Ficha Medica", 87, OpenWay::Direct, {{{}, "Trel_ficha_medica"}}, false, false, false, "", "");
  e("util01", "Utilitários", "90 - Ajuda", 100, OpenWay::Generic, {{{}, "TFRM_HELP"}}, false, false, false, "", "");
  e("util02", "Utilitários", "91 - Posição Final ( Gera dados para histórico )", 91, OpenWay::Generic, {{{}, "TFrm_GERACAO_POSICAO_FINAL_Unit"}}, false, false, false, "", "");
  e("util03", "Utilitários", "92 - Matrícula Automática", 92, OpenWay::Generic, {{{}, "TFrm_AutoMtric_Unit"}}, false, false, false, "", "");
  e("util04", "Utilitários", "93 - Ordenação Alfa de alunos", 93, OpenWay::Generic, {{{}, "TFRM_ORD_ALFA"}}, false, false, false, "", "");
  e("util05", "Utilitários", "94 - Exportação dos dados dos alunos", 94, OpenWay::Generic, {{{}, "Tfrm_export_aluno"}}, false, false, false, "", "");
  e("util06", "Utilitários", "95 - Cópia da grade", 95, OpenWay::Generic, {{{}, "Tfrm_copiat_grade"}}, false, false, false, "", "");
  e("util07", "Utilitários", "96 - Backup", 96, OpenWay::Generic, {{{}, "Tfrm_backup"}}, false, false, false, "", "");
  e("util08", "Utilitários", "97 - ADM elog", 97, OpenWay::Generic, {{{}, "Tfrm_cons_log"}}, false, false, false, "", "");
  e("util09", "Utilitários", "98 -  Administração de Senhas", 98, OpenWay::Generic, {{{}, "TFrm_SENHA_Unit"}}, false, false, false, "", "");
  e("util10", "Utilitários", "99  -  Associação de Irmãos", 9, OpenWay::Direct, {{{}, "TFrm_ASSOCIA_IRMAO"}}, false, false, false, "", "");
  e("N100validaodealunos1", "Utilitários", "100 - Validação de alunos", 78, OpenWay::Direct, {{{}, "Tfrm_val_aluno"}}, false, false, false, "", "");
  e("util11", "Utilitários", "999 - Importação dos dados", 100, OpenWay::Generic, {{{}, "Tfrm_import"}}, false, true, false, "", "");
  e("N101etiquetasespeciais1", "Utilitários", "101 - Etiquetas especiais", 101, OpenWay::Direct, {{{}, "Tfrm_etiq2"}}, false, false, false, "", "");
  e("N101Importaodedados1", "Utilitários", "101 - Importação de dados", 101, OpenWay::Direct, {{{}, "Tfrm_import"}}, false, false, false, "", "");
  e("ManutenoCampos1", "Utilitários", "Manutenção (Campos/dados)", 0, OpenWay::Repair, {}, false, false, false, "", "");
  e("Finalizar1", "", "Finalizar", 0, OpenWay::CloseMain, {}, false, false, false, "", "");

    // Screens whose caption is another screen's (or names no screen): the
    // title strip names them after their menu entry.
    const QMap<QString, QString> strips = {
        {QStringLiteral("sec02"), QStringLiteral("Média por turma mod2")},
        {QStringLiteral("cad06"), QStringLiteral("Cadastro de Ocorrências")},
        {QStringLiteral("N33AdministraodeSenhasProfessor1"), QStringLiteral("Administração de Senhas (Professor)")},
        {QStringLiteral("doc07"), QStringLiteral("Requerimento de Matrícula MOD1")},
        {QStringLiteral("doc08"), QStringLiteral("Requerimento de Matrícula MOD2")},
        {QStringLiteral("doc09"), QStringLiteral("Lençol - Notas")},
        {QStringLiteral("doc10"), QStringLiteral("Lençol - Recuperações")},
        {QStringLiteral("doc11"), QStringLiteral("Lençol - Faltas")},
        {QStringLiteral("doc20"), QStringLiteral("Ficha do Bimestre")},
        {QStringLiteral("util01"), QStringLiteral("Ajuda")},
        {QStringLiteral("util05"), QStringLiteral("Exportação dos Dados dos Alunos")},
        {QStringLiteral("util06"), QStringLiteral("Cópia da Grade Curricular")},
        {QStringLiteral("util09"), QStringLiteral("Administração de Senhas")},
    };
    // Fills the fields that the e(...) calls do not set. Only doc19 gets a caption override.
    // Entries missing from the strips map get an empty titleStrip, because QMap::value returns a
    // default QString.
    for (MenuEntry& m : t) {
      if (m.item == QLatin1String("doc19")) m.captionOverride = QStringLiteral("BOLETIM DE OCORRÊNCIAS");
      m.titleStrip = strips.value(m.item);
    }
    return t;
  }();
  return table;
}

// The top-level menus from left to right.
QStringList menuBarOrder() {
  return {QStringLiteral("Secretaria"), QStringLiteral("Cadastros"), QStringLiteral("Listas"),
          QStringLiteral("Documentos"), QStringLiteral("Utilitários"), QStringLiteral("Finalizar")};
}

// Gives each menu name its mnemonic. Declarações takes its mnemonic on "e", not on "D".
QString menuTitle(const QString& menu) {
  static const QMap<QString, QString> titles = {
      {QStringLiteral("Secretaria"), QStringLiteral("&Secretaria")},
      {QStringLiteral("Cadastros"), QStringLiteral("&Cadastros")},
      {QStringLiteral("Listas"), QStringLiteral("&Listas")},
      {QStringLiteral("Documentos"), QStringLiteral("&Documentos")},
      {QStringLiteral("Utilitários"), QStringLiteral("&Utilitários")},
      {QStringLiteral("Finalizar"), QStringLiteral("&Finalizar")},
      {QStringLiteral("Histórico"), QStringLiteral("&Histórico")},
      {QStringLiteral("Boletim Escolar"), QStringLiteral("&Boletim Escolar")},
      {QStringLiteral("Requerimento de Matrícula"), QStringLiteral("&Requerimento de Matrícula")},
      {QStringLiteral("Lençol"), QStringLiteral("&Lençol")},
      {QStringLiteral("Declarações"), QStringLiteral("D&eclarações")},
  };
  // A name missing from the map comes back unchanged, with no mnemonic.
  return titles.value(menu, menu);
}

// The toolbar's buttons from left to right, by the toolButton names in menuTable. Each of these 13
// names appears on exactly one table entry.
QStringList toolbarOrder() {
  return {QStringLiteral("SpeedButton1"), QStringLiteral("SpeedButton6"), QStringLiteral("sbRGA"),
          QStringLiteral("SB3"),          QStringLiteral("SB4"),          QStringLiteral("SB5"),
          QStringLiteral("SB6"),          QStringLiteral("SB9"),          QStringLiteral("SB8"),
          QStringLiteral("SB7"),          QStringLiteral("SpeedButton3"), QStringLiteral("SpeedButton5"),
          QStringLiteral("SpeedButton11")};
}

// The first variant that lists `model` wins. A variant with no models is used only when none
// matches; if several have none, the last one is used. For doc23, model 3 gives TREL_IND_UJO,
// model 6 gives TREL_IND_tavro and model 5 gives TREL_IND5. An entry with no variants yields an
// empty string.
QString formClassFor(const MenuEntry& entry, int model) {
  QString fallback;
  for (const FormVariant& v : entry.variants) {
    if (v.models.isEmpty())
      fallback = v.className;
    else if (v.models.contains(model))
      return v.className;
  }
  return fallback;
}

// ---------------------------------------------------------------------------

QString programCode(int number, const QString& caption) {
  // The code is the "Corva" prefix, the number formatted with the "000" pattern, a hyphen and the
  // caption; numberFromCode reads the number back from this form.
  return QStringLiteral("Corva") + formatNumber(number, u"000") +
         QLatin1Char('-') + caption;
}

int numberFromCode(const QString& code) {
  bool ok = false;
  // Takes the three characters after the five-character prefix: "Corva016-Aulas Dadas" gives
  // "016", which is 16. Text that is not a number gives 0, and 0 never passes hasRight.
  const int n = code.mid(5, 3).trimmed().toInt(&ok);
  return ok ? n : 0;
}

// `rights` holds one character per program number, where 'S' grants it. With rights "NSN", number
// 2 reads index 1 ('S') and passes, while 0, 3 and 4 fail.
bool hasRight(const QString& rights, int number) {
  return number >= 1 && number <= rights.size() && rights.at(number - 1) == QLatin1Char('S');
}

QString accessDeniedMessage() { return QStringLiteral("Acesso negado."); }
QString emptyYearMessage() { return QStringLiteral("ano letivo não pode estar vazio"); }

// True when the logged-in user's rights string grants the number in `code`. A refusal is recorded
// against the user and unit, written to the run's memo log, and reported with an information box.
bool verificaAcesso(const QString& code) {
  WorkingContext& ctx = context();
  const int number = numberFromCode(code);
  if (hasRight(ctx.direitosUsuario, number)) return true;
  recordRefusedProgram(ctx.db(), ctx.usuarioLogado, ctx.unitCode(), number, &ctx.memolog);
  uxa::messageSink().show(accessDeniedMessage(), uxa::MsgIcon::Information, uxa::MsgButtons::Ok, QString());
  return false;
}

// ---------------------------------------------------------------------------

namespace {

// What setDockFrame installs: the scroll area where forms dock and the callback that makes the
// main window busy. While `area` is null, forms open as dialogs.
DockFrame g_dock;
std::function<void(const QString&)> g_titleSink;
// The width of every docked form and of the dock's page, whatever the window's width.
constexpr int kDockedWidth = 790;

// Does nothing until setTitleSink has installed a sink.
void setTitle(const QString& text) {
  if (g_titleSink) g_titleSink(text);
}

// The docked forms, the innermost last: a form opened from a docked form
// covers it until it closes.
QList<QPointer<QDialog>> g_docked;

// Stacks every live docked form on the page at the same geometry, so the innermost form, created
// last, covers those under it.
void fitDocked(QScrollArea* area) {
  QWidget* page = area->widget();
  if (!page) return;
  // The page is at least as tall as the visible area, and taller when a form needs more. For
  // example, a viewport of 500 and a form needing 620 give a 790×620 page, and the area scrolls.
  int height = area->viewport()->height();
  for (const QPointer<QDialog>& f : g_docked)
    if (f) height = qMax(height, qMax(f->minimumSizeHint().height(), f->minimumHeight()));
  page->resize(kDockedWidth, height);
  for (const QPointer<QDialog>& f : g_docked)
    if (f) f->setGeometry(0, 0, kDockedWidth, height);
}

// Runs `form` inside the dock area until it closes; the form under it (if
// any) and the main window's menu, toolbar and title strip are inactive
// meanwhile.
void runDocked(QDialog* form) {
  // Needs g_dock.area and its page widget to be set; exibeForm calls this only when the area
  // exists.
  QScrollArea* area = g_dock.area;
  QPointer<QDialog> under = g_docked.isEmpty() ? nullptr : g_docked.last();
  // Reparented as a plain frameless child of the page, so the form shows inside the dock and not
  // as a separate window.
  form->setParent(area->widget(), Qt::Widget | Qt::FramelessWindowHint);
  g_docked << QPointer<QDialog>(form);
  if (under) under->setEnabled(false);
  // Only the first, outermost docked form makes the main window busy; nested forms leave it as it
  // is.
  if (g_docked.size() == 1 && g_dock.setBusy) g_dock.setBusy(true);
  area->show();
  fitDocked(area);
  area->ensureVisible(0, 0);
  // The form frees itself when its modal run ends: only the guard may be
  // looked at afterwards.
  const QPointer<QDialog> guard(form);
  uxa::runModal(form);
  // Also drops pointers cleared by forms that were deleted during the run, so g_docked keeps only
  // live forms.
  if (guard) g_docked.removeAll(guard);
  g_docked.removeAll(QPointer<QDialog>());
  if (under) under->setEnabled(true);
  // The area hides and the menu becomes active again only when the last docked form has gone;
  // otherwise the page is refitted to the forms that remain.
  if (g_docked.isEmpty()) {
    area->hide();
    if (g_dock.setBusy) g_dock.setBusy(false);
  } else {
    fitDocked(area);
  }
}

}  // namespace

// Copies the frame, so later changes to the caller's DockFrame have no effect here.
void setDockFrame(const DockFrame& frame) { g_dock = frame; }
void fitDockedForms() {
  if (g_dock.area) fitDocked(g_dock.area);
}
const DockFrame& dockFrame() { return g_dock; }

// Innermost last, as in g_docked; forms already deleted are skipped.
QList<QDialog*> dockedForms() {
  QList<QDialog*> forms;
  for (const QPointer<QDialog>& f : g_docked)
    if (f) forms << f.data();
  return forms;
}

// Asks once, when any program form has unsaved changes. Declining returns false and leaves every
// form open; otherwise all are closed, innermost first, and true is returned.
bool closeDockedForms() {
  const QList<QDialog*> forms = dockedForms();
  bool unsaved = false;
  for (QDialog* f : forms)
    if (auto* p = qobject_cast<ProgramForm*>(f)) unsaved = unsaved || p->hasUnsavedChanges();
  if (unsaved && !uxa::askYesNo(unsavedChangesQuestion())) return false;
  // Closing in reverse order means each form closes before the one it covers. Program forms close
  // without their own question; any other dialog is rejected.
  for (int i = forms.size() - 1; i >= 0; --i) {
    QPointer<QDialog> f(forms[i]);
    if (auto* p = qobject_cast<ProgramForm*>(f.data()))
      p->closeWithoutAsking();
    else if (f)
      f->reject();
  }
  return true;
}
void setTitleSink(std::function<void(const QString&)> sink) { g_titleSink = std::move(sink); }

// Returns false, having deleted the form, when the form is null, the school year is empty or the
// right is refused. Otherwise it returns true after the form's modal run has ended.
bool exibeForm(QDialog* form, int number) {
  if (!form) return false;
  // A year made only of spaces counts as empty.
  if (context().year.trimmed().isEmpty()) {
    uxa::messageSink().show(emptyYearMessage(), uxa::MsgIcon::Information, uxa::MsgButtons::Ok, QString());
    delete form;  // the form variable (a QPointer) clears itself
    return false;
  }
  // The access code is built from the form's caption, which openEntry may already have replaced
  // with the entry's caption override.
  const QString code = programCode(number, form->windowTitle());
  // A form whose caption names another screen gives the title strip its own name.
  const QString strip = form->property(kTitleStripProperty).toString();
  // The title is set before the access check, so the strip names the screen even when access is
  // then refused.
  setTitle(strip.isEmpty() ? code : programCode(number, strip));
  if (!verificaAcesso(code)) {
    delete form;
    return false;
  }
  applyFormLook(form);
  // A program form takes its first box itself; any other dialog the same way.
  if (!qobject_cast<ProgramForm*>(form)) focusOpeningControl(form);
  // Watches the form, which may delete itself while it runs.
  QPointer<QDialog> guard(form);
  // Docked when a dock area is set; otherwise the form becomes a frameless, application-modal
  // dialog at a fixed place.
  if (g_dock.area) {
    runDocked(form);
  } else {
    form->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    form->setWindowState(Qt::WindowNoState);
    form->setWindowModality(Qt::ApplicationModal);
    // The same place and width the dock uses: left 2, top 70, 790 wide, and here a fixed 600 high.
    form->setGeometry(2, 70, 790, 600);
    uxa::runModal(form);
  }
  // The form frees itself when it closes: free it now, so that its form
  // variable is empty as soon as the modal run is over.
  if (guard && !guard->isVisible()) delete guard.data();
  return true;
}

namespace {

// Creates the form of `className` when its variable is empty, lets `prepare`
// name it, and shows it.
bool openProgram(int number, const QString& className, QWidget* owner,
                 const std::function<void(QDialog*)>& prepare = nullptr) {
  // An unregistered class opens nothing.
  FormRegistry& reg = FormRegistry::instance();
  if (!reg.has(className)) return false;
  QPointer<QDialog>& variable = reg.variable(className);
  // A form variable that is still set means this screen is already open, so no second copy is
  // made.
  if (variable) return false;
  QDialog* form = reg.create(className, owner);
  // `prepare` runs before exibeForm, so a caption it sets reaches the access code and the title.
  if (form && prepare) prepare(form);
  variable = form;
  return exibeForm(form, number);
}

}  // namespace

// Opens a form by class name with no caption override or title strip; `owner` goes to the factory.
bool abrePrograma(int number, const QString& className, QWidget* owner) {
  return openProgram(number, className, owner);
}

// Opens the form an entry names for the current school model. It returns false when the entry has
// no class for that model, opens some other way, or its form did not run.
bool openEntry(const MenuEntry& entry, QWidget* mainWindow) {
  // The school model stored in the working context decides which variant opens.
  const QString className = formClassFor(entry, context().modeloEscola);
  if (className.isEmpty()) return false;
  const auto prepare = [&entry](QDialog* form) {
    if (!entry.captionOverride.isEmpty()) form->setWindowTitle(entry.captionOverride);
    // The entry's strip name is applied only when the form has not set its own title-strip
    // property.
    if (!entry.titleStrip.isEmpty() && form->property(kTitleStripProperty).toString().isEmpty())
      form->setProperty(kTitleStripProperty, entry.titleStrip);
  };
  // Generic forms are created with no owner and use the entry's number.
  if (entry.way == OpenWay::Generic) return openProgram(entry.number, className, nullptr, prepare);
  if (entry.way == OpenWay::Direct) {
    // Direct forms also store their number in the context as the current program, and the main
    // window is their owner.
    context().numeroPrograma = entry.number;
    return openProgram(context().numeroPrograma, className, mainWindow, prepare);
  }
  // CloseMain, Repair and None entries open nothing here.
  return false;
}

}  // namespace uxa::core
