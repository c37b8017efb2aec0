// The ID cards and picked labels: their rows of the golden pages.
#include "tests/golden/goldencases.h"

namespace uxa::golden {

namespace {

// The administrator's picks: the first four pupils of 1S A of 2026, the
// second of them picked twice, and a number of nobody.
bool administratorPicks(QSqlDatabase db, QString* error) {
  const QString sql = QStringLiteral(
      "INSERT INTO ETIQ (USUARIO, NUM, CODIGO) SELECT FIRST 4 'ADMINISTRADOR', ' ', HISNUMMAT FROM UXADHIS "
      "WHERE HISNUMUNI = '01' AND HISANOLET = '2026' AND HISNUMSER = '1S' AND HISTIPTUR = 'A' ORDER BY HISNUMCHA");
  return uxa::db::execute(db, sql, {}, error) &&
         uxa::db::execute(db,
                          QStringLiteral("INSERT INTO ETIQ (USUARIO, NUM, CODIGO) SELECT FIRST 1 SKIP 1 "
                                         "'ADMINISTRADOR', ' ', HISNUMMAT FROM UXADHIS WHERE HISNUMUNI = '01' AND "
                                         "HISANOLET = '2026' AND HISNUMSER = '1S' AND HISTIPTUR = 'A' ORDER BY HISNUMCHA"),
                          {}, error) &&
         uxa::db::execute(db, QStringLiteral("INSERT INTO ETIQ (USUARIO, NUM, CODIGO) VALUES ('ADMINISTRADOR', ' ', '99999')"),
                          {}, error);
}

}  // namespace

std::vector<GoldenCase> utilityCases() {
  return {
      {"id-card", "carteirinha", "2026", classOf("1S", "A"), option("validade", "31/12/2026")},
      {"picked-labels-pupils", "etiquetas-escolhidas-alunos", "2026", bimesterOnly(""), {}, administratorPicks},
      {"picked-labels-guardians", "etiquetas-escolhidas-responsaveis", "2026", bimesterOnly(""), {}, administratorPicks},
  };
}

}  // namespace uxa::golden
