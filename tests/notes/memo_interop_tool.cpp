// Drives memo windows for memo_interop.py, offscreen, in a folder of its
// own (settings file and memo folder are left there to be read):
//   memo_interop_tool write DIR       a memo with Japanese text, saved;
//                                     prints the memo file's path
//   memo_interop_tool load DIR FILE   the file loaded into a memo through
//                                     its file command; prints its text
//   memo_interop_tool pictures DIR    a picture pasted with `PastePic` 0 and
//                                     1, then saved as JPG and as BMP;
//                                     prints each file's path
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QSignalSpy>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "base/settings_file.h"
#include "notes/memo_store.h"
#include "notes/ui/memo_window.h"
#include "picture/jpeg_jobs.h"
#include "platform/testing/fake_messages.h"
#include "richtext/ui/rich_text_editor.h"

namespace mirokata {
namespace {

struct Setup {
  explicit Setup(const std::string& dir)
      : folder(dir + "/Memo"),
        settings(dir + "/mirokata.ini"),
        jpeg(&messages) {
    std::filesystem::create_directories(folder);
  }
  std::unique_ptr<MemoWindow> Open() {
    MemoWindowContext c;
    c.services.program_folder = folder + "/../";
    c.services.settings = &settings;
    c.services.messages = &messages;
    c.services.jpeg = &jpeg;
    c.memo_folder = folder;
    c.name = *CreateMemo(settings, folder, 0);
    c.main_window = {100, 100, 300, 200};
    auto w = std::make_unique<MemoWindow>(std::move(c));
    w->show();
    return w;
  }
  std::string folder;
  SettingsFile settings;
  FakeMessages messages;
  JpegJobs jpeg;
};

bool WaitFor(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 30000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  return done();
}

int Write(Setup& s) {
  std::unique_ptr<MemoWindow> w = s.Open();
  w->editor()->setPlainText(
      QString::fromUtf8("付箋メモの日本語テキスト\n二行目"));
  if (!w->Save()) return 1;
  std::printf("%s\n", MemoFilePath(s.folder, *MemoNumberOf(w->name())).c_str());
  return 0;
}

int Load(Setup& s, const char* file) {
  std::unique_ptr<MemoWindow> w = s.Open();
  if (!w->LoadTextFile(QString::fromUtf8(file))) return 1;
  std::printf("%s\n", w->editor()->toPlainText().toUtf8().constData());
  return 0;
}

int Pictures(Setup& s, const std::string& dir) {
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(QColor(200, 30, 30));
  QApplication::clipboard()->setImage(image);
  for (int paste_pic : {0, 1}) {
    s.settings.WriteInteger("Form", "PastePic", paste_pic);
    std::unique_ptr<MemoWindow> w = s.Open();
    w->SetPictureMode(true);
    w->PastePicture();
    const std::string& name = w->name();
    if (!WaitFor([&] {
          return !s.settings.ReadString(name, "BmpFile", "").empty();
        })) {
      return 1;
    }
    std::printf("%s\n", s.settings.ReadString(name, "BmpFile", "").c_str());
    if (paste_pic == 1) continue;
    for (bool jpeg : {true, false}) {
      const QString path =
          QString::fromStdString(dir) + (jpeg ? "/saved.JPG" : "/saved.BMP");
      QSignalSpy saved(w.get(), &MemoWindow::PictureSaved);
      w->SavePictureAs(path, jpeg);
      if (!WaitFor([&] { return saved.size() > 0; }) || !saved[0][1].toBool()) {
        return 1;
      }
      std::printf("%s\n", path.toUtf8().constData());
    }
  }
  return 0;
}

}  // namespace
}  // namespace mirokata

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 3) return 2;
  const std::string command = argv[1];
  mirokata::Setup setup(argv[2]);
  if (command == "write") return mirokata::Write(setup);
  if (command == "load" && argc > 3) return mirokata::Load(setup, argv[3]);
  if (command == "pictures") return mirokata::Pictures(setup, argv[2]);
  return 2;
}
