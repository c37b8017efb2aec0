#pragma once
// A tmpfs of a few kilobytes mounted at a folder for a test's life, to see
// what a full disk does; none where the test may not mount one (not root, no
// mount namespace rights): the test then skips.
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdlib>
#include <unistd.h>

namespace uxa::test {

class SmallDisk {
 public:
  SmallDisk(const QString& path, int kb) : path_(path) {
    QDir().mkpath(path);
    const QString command = QStringLiteral("mount -t tmpfs -o size=%1k tmpfs '%2' 2>/dev/null").arg(kb).arg(path);
    mounted_ = ::geteuid() == 0 && std::system(command.toLocal8Bit().constData()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) std::system(QStringLiteral("umount '%1'").arg(path_).toLocal8Bit().constData());
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }
  // Takes every byte left.
  void fill() const {
    QFile f(QDir(path_).filePath("enche.bin"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
    const QByteArray block(4096, 'x');
    while (f.write(block) == block.size()) continue;
    const QByteArray byte(1, 'x');
    while (f.write(byte) == 1) continue;
  }
  // Takes every byte but `bytes` (whole blocks of 4 KB): a write of more
  // fails part way.
  void fillLeaving(qint64 bytes) const {
    fill();
    QFile f(QDir(path_).filePath("enche.bin"));
    f.resize(f.size() > bytes ? f.size() - bytes : 0);
  }

 private:
  QString path_;
  bool mounted_ = false;
};

}  // namespace uxa::test
