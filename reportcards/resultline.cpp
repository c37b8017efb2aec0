#include "reportcards/resultline.h"

namespace uxa::reportcards {

QString resultLine(const QStringList& codes, bool councilApproved) {
  if (codes.isEmpty()) return QString();
  if (councilApproved) return QStringLiteral("APROVADO PELO CONSELHO");
  QString line;
  bool recoverySeen = false;
  bool retainedSeen = false;
  for (const QString& code : codes) {
    if (code == QLatin1String("RE") && !recoverySeen) {
      recoverySeen = true;
      line = QStringLiteral("RECUPERAÇÃO");
    } else if (code == QLatin1String("RT") && !retainedSeen) {
      retainedSeen = true;
      line = QStringLiteral("RETIDO");
    } else if (code == QLatin1String("AP") && !recoverySeen && !retainedSeen) {
      line = QStringLiteral("APROVADO");
    }
  }
  return line;
}

}  // namespace uxa::reportcards
