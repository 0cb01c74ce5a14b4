// Memos reopened through MemoWindows come up where they were stored: the
// frame and size of a full memo (kept on a screen), the square of a petit
// one, and the stored place is still the same after the first save.
#include <QtTest>
#include <filesystem>
#include <memory>
#include <optional>

#include "notes/memo_store.h"
#include "notes/ui/memo_window.h"
#include "notes/ui/memo_windows.h"
#include "platform/testing/fake_desktop.h"
#include "support/fake_world.h"

namespace mirokata {

class MemoReopenTest : public QObject {
  Q_OBJECT

 private slots:
  void OpensAtTheStoredPlace() {
    struct Case {
      const char* what;
      int left, top, width, height;
      bool petit;
      int p_left, p_top;
      // Where the frame must be, and its inner size.
      int want_left, want_top, want_width, want_height;
      bool keys_kept;  // the stored values are written back unchanged
    };
    const Case cases[] = {
        {"full, primary screen", 200, 300, 260, 180, false, 0, 0, 200, 300, 260,
         180, true},
        {"full, second screen left of the primary", -900, 120, 300, 200, false,
         0, 0, -900, 120, 300, 200, true},
        {"full, second screen right of the primary", 1500, 240, 300, 200, false,
         0, 0, 1500, 240, 300, 200, true},
        {"full, off every screen", 9000, 5000, 240, 150, false, 0, 0,
         1280 - 240, 1000 - 150, 240, 150, false},
        {"petit, primary screen", 100, 100, 200, 150, true, 760, 520, 760, 520,
         kPetitMemoSide, kPetitMemoSide, true},
        {"petit, second screen", 100, 100, 200, 150, true, 1400, 700, 1400, 700,
         kPetitMemoSide, kPetitMemoSide, true},
    };
    for (const Case& c : cases) {
      FakeWorld world;
      FakeScreen screen;
      screen.SetGeometry({0, 0, 1280, 1024}, {0, 0, 1280, 1000});
      screen.SetOtherScreens({{-1280, 0, 1280, 1024}, {1280, 0, 1280, 1024}});
      const std::string folder = world.dir / "Memo";
      std::filesystem::create_directory(folder);
      const std::string name = *CreateMemo(world.settings, folder, 0);
      world.settings.Batch([&](SettingsBatch& b) {
        b.WriteInteger(name, "Left", c.left);
        b.WriteInteger(name, "Top", c.top);
        b.WriteInteger(name, "Width", c.width);
        b.WriteInteger(name, "Height", c.height);
        if (c.petit) {
          b.WriteInteger(name, "peti", 1);
          b.WriteInteger(name, "P_Left", c.p_left);
          b.WriteInteger(name, "P_Top", c.p_top);
        }
      });
      auto windows = std::make_unique<MemoWindows>(
          [&](int category, const std::string& memo) {
            MemoWindowContext m;
            m.services = world.Context();
            m.services.screen = &screen;
            m.memo_folder = folder;
            m.category = category;
            m.name = memo;
            m.main_window = {40, 40, 400, 300};
            return m;
          });
      MemoWindow* w = windows->Open(0, name);
      QVERIFY2(w, c.what);
      FlushEvents();
      QCOMPARE(w->petit(), c.petit);
      const QRect frame = w->frameGeometry();
      QVERIFY2(frame.topLeft() == QPoint(c.want_left, c.want_top),
               qPrintable(QString("%1: frame at %2,%3")
                              .arg(c.what)
                              .arg(frame.left())
                              .arg(frame.top())));
      QVERIFY2(w->size() == QSize(c.want_width, c.want_height),
               qPrintable(QString("%1: size %2x%3")
                              .arg(c.what)
                              .arg(w->width())
                              .arg(w->height())));
      QVERIFY2(w->Save(), c.what);
      const char* left_key = c.petit ? "P_Left" : "Left";
      const char* top_key = c.petit ? "P_Top" : "Top";
      const int stored_left = world.settings.ReadInteger(name, left_key, -1);
      const int stored_top = world.settings.ReadInteger(name, top_key, -1);
      QVERIFY2(stored_left == c.want_left && stored_top == c.want_top,
               qPrintable(QString("%1: stored %2,%3")
                              .arg(c.what)
                              .arg(stored_left)
                              .arg(stored_top)));
      if (c.keys_kept) {
        QCOMPARE(stored_left, c.petit ? c.p_left : c.left);
        QCOMPARE(stored_top, c.petit ? c.p_top : c.top);
      }
      windows.reset();
      FlushEvents();
    }
  }
};

}  // namespace mirokata

QTEST_MAIN(mirokata::MemoReopenTest)
#include "memo_reopen_uitest.moc"
