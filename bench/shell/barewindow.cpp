// The floor of any Qt Widgets program's start, for bench_startup to hold the
// program's own start against: a window with a line edit and two buttons,
// shown, and "bare: shown" on the error output once it is drawn.
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <cstdio>

namespace {

class BareWindow : public QWidget {
 protected:
  void paintEvent(QPaintEvent* event) override {
    QWidget::paintEvent(event);
    if (reported_) return;
    reported_ = true;
    std::fputs("bare: shown\n", stderr);
    std::fflush(stderr);
  }

 private:
  bool reported_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  BareWindow window;
  auto* layout = new QHBoxLayout(&window);
  layout->addWidget(new QLineEdit(&window));
  layout->addWidget(new QPushButton(QStringLiteral("OK"), &window));
  layout->addWidget(new QPushButton(QStringLiteral("Sair"), &window));
  window.show();
  return app.exec();
}
