// The module that plays the help movies: a web view whose page runs Ruffle.
// Loaded by the help screen the first time it plays a movie (helpplayer.h).
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QObject>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include "core/admin/helpplayer.h"

namespace uxa::core {
namespace {

const QByteArray kScheme = QByteArrayLiteral("uxahelp");
const QString kHost = QStringLiteral("player");

// Ruffle's options: the movie plays at once and with its sound, fills the
// view keeping its proportions, and may reach nothing: no address opened, no
// network, no script of the page or the program.
const char kPage[] = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Ajuda</title>
<style>html, body { margin: 0; height: 100%; overflow: hidden; background: #BFBFBF; }
#player { display: block; width: 100%; height: 100%; }</style>
<script>
// This engine's fetch() serves no scheme of a program's own, and Ruffle
// fetches its WebAssembly and the movie: those come through XMLHttpRequest.
const engineFetch = window.fetch.bind(window);
window.fetch = (input, init) => {
  const url = new URL(input instanceof Request ? input.url : String(input), document.baseURI);
  if (url.protocol !== "uxahelp:") return engineFetch(input, init);
  return new Promise((resolve, reject) => {
    const request = new XMLHttpRequest();
    request.open("GET", url.href);
    request.responseType = "arraybuffer";
    request.onload = () => resolve(new Response(request.response, {
      status: request.status || 200,
      headers: { "Content-Type": request.getResponseHeader("Content-Type") || "application/octet-stream" }
    }));
    request.onerror = () => reject(new TypeError("Failed to fetch " + url.href));
    request.send();
  });
};
window.RufflePlayer = window.RufflePlayer || {};
window.RufflePlayer.config = {
  publicPath: "uxahelp://player/ruffle/",
  polyfills: false,
  autoplay: "on",
  unmuteOverlay: "hidden",
  letterbox: "on",
  allowScriptAccess: false,
  openUrlMode: "deny",
  allowNetworking: "none",
  upgradeToHttps: false,
  showSwfDownload: false,
  splashScreen: false,
  warnOnUnsupportedContent: false,
  contextMenu: "off"
};
</script>
<script src="ruffle/ruffle.js"></script>
</head><body>
<script>
const player = window.RufflePlayer.newest().createPlayer();
player.id = "player";
document.body.appendChild(player);
// What the movie declares, once Ruffle has read it: the screen's tests read it.
player.addEventListener("loadedmetadata", () => { window.uxaMovie = Object.assign({}, player.metadata); });
player.load({ url: "movie.swf" });
</script>
</body></html>
)";

QByteArray contentType(const QString& fileName) {
  if (fileName.endsWith(QLatin1String(".js"))) return QByteArrayLiteral("text/javascript");
  if (fileName.endsWith(QLatin1String(".wasm"))) return QByteArrayLiteral("application/wasm");
  if (fileName.endsWith(QLatin1String(".map"))) return QByteArrayLiteral("application/json");
  return QByteArrayLiteral("application/octet-stream");
}

// The engine, once loaded, describes the OpenGL context it shares with the
// program in an info message of its category "qt.webenginecontext", without
// looking whether there is one: the program shares none (asking for shared
// contexts starts the OpenGL driver at every start, help or none), and on a
// display with OpenGL (an X desktop) the description took the program down.
// The message stays off, whatever else the logging rules say.
QLoggingCategory::CategoryFilter previousFilter = nullptr;
void withoutContextDescription(QLoggingCategory* category) {
  if (previousFilter) previousFilter(category);
  if (qstrcmp(category->categoryName(), "qt.webenginecontext") == 0) category->setEnabled(QtInfoMsg, false);
}

// The engine reads its settings once, when the first page is made: the
// scheme, the sandbox and the drawing are settled before that. Without a
// shared OpenGL context its pages are drawn in software, which a help movie
// does not need more than. (The engine still warns once that it was loaded
// after the program started.)
void prepareEngine() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  previousFilter = QLoggingCategory::installFilter(withoutContextDescription);
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QWebEngineUrlScheme scheme(kScheme);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  // Secure, so the page is a secure context (WebAssembly streaming); CORS,
  // so the page may read Ruffle's files and the movie. (Marked local, the
  // engine would refuse the page its own files.)
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme |
                  QWebEngineUrlScheme::CorsEnabled);
  QWebEngineUrlScheme::registerScheme(scheme);
  // Chromium's sandbox refuses to start for root (a root shell, CI).
  if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

// The page, Ruffle's files and the movie, from the program itself: the
// movie file is read as the engine asks for it, never whole.
class HelpFiles : public QWebEngineUrlSchemeHandler {
 public:
  HelpFiles(QString moviePath, QString ruffleDir, QObject* parent)
      : QWebEngineUrlSchemeHandler(parent), moviePath_(std::move(moviePath)), ruffleDir_(std::move(ruffleDir)) {}

  void requestStarted(QWebEngineUrlRequestJob* job) override {
    const QUrl url = job->requestUrl();
    if (job->requestMethod() != "GET" || url.host() != kHost) {
      job->fail(QWebEngineUrlRequestJob::RequestDenied);
      return;
    }
    const QString path = url.path();
    if (path == QLatin1String("/") || path == QLatin1String("/index.html")) {
      auto* page = new QBuffer(job);
      page->setData(kPage);
      job->reply(QByteArrayLiteral("text/html"), page);
      return;
    }
    if (path == QLatin1String("/movie.swf")) {
      serveFile(job, moviePath_, QByteArrayLiteral("application/x-shockwave-flash"));
      return;
    }
    // Only a file directly in Ruffle's folder, by its plain name.
    const QString prefix = QStringLiteral("/ruffle/");
    const QString name = path.mid(prefix.size());
    if (path.startsWith(prefix) && !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.startsWith(QLatin1Char('.'))) {
      serveFile(job, QDir(ruffleDir_).filePath(name), contentType(name));
      return;
    }
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
  }

 private:
  static void serveFile(QWebEngineUrlRequestJob* job, const QString& path, const QByteArray& type) {
    auto* file = new QFile(path, job);
    if (!QFileInfo(path).isFile() || !file->open(QIODevice::ReadOnly)) {
      job->fail(QWebEngineUrlRequestJob::UrlNotFound);
      return;
    }
    job->reply(type, file);
  }

  QString moviePath_;
  QString ruffleDir_;
};

// Nothing leaves the program: every request of another scheme is refused.
class OwnFilesOnly : public QWebEngineUrlRequestInterceptor {
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    const QString scheme = info.requestUrl().scheme();
    if (scheme != QLatin1String(kScheme) && scheme != QLatin1String("data") && scheme != QLatin1String("blob"))
      info.block(true);
  }
};

class MoviePage : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
    return url.scheme() == QLatin1String(kScheme);
  }
};

// A profile of its own, in memory only, with everything the movie does not
// need switched off.
class MovieView : public QWebEngineView {
 public:
  MovieView(const QString& moviePath, const QString& ruffleDir, QWidget* parent) : QWebEngineView(parent) {
    setObjectName(QStringLiteral("swfh"));
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    auto* profile = new QWebEngineProfile(this);
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile->setSpellCheckEnabled(false);
    profile->installUrlSchemeHandler(kScheme, new HelpFiles(moviePath, ruffleDir, profile));
    profile->setUrlRequestInterceptor(new OwnFilesOnly(profile));
    QWebEngineSettings* s = profile->settings();
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    s->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    page_ = new MoviePage(profile, this);
    setPage(page_);
    load(QUrl(QStringLiteral("uxahelp://player/index.html")));
  }
  // The page goes before its profile (a child of the view, freed after).
  ~MovieView() override { delete page_; }

 private:
  MoviePage* page_;
};

}  // namespace
}  // namespace uxa::core

// The plugin's class stays outside any namespace: Qt's export macro names it bare.
class RufflePlayer : public QObject, public uxa::core::HelpPlayer {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID UXA_HELP_PLAYER_IID)
  Q_INTERFACES(uxa::core::HelpPlayer)

 public:
  QWidget* play(const QString& moviePath, const QString& ruffleDir, QWidget* parent) override {
    uxa::core::prepareEngine();
    return new uxa::core::MovieView(moviePath, ruffleDir, parent);
  }
};

#include "helpplayermodule.moc"
