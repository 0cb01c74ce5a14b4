#include "notes/ui/memo_install.h"

#include <QApplication>
#include <QMenu>
#include <filesystem>

#include "base/folders.h"
#include "notes/memo_store.h"
#include "notes/ui/memo_menu.h"
#include "notes/ui/memo_tree_window.h"
#include "platform/messages.h"

namespace mirokata {
namespace {

std::string MemoFolderOf(const std::string& data_folder) {
  return data_folder + "/Memo";
}

}  // namespace

std::unique_ptr<MemoWindows> InstallMemos(const Services& services,
                                          CommandHost& host, MemoHooks hooks) {
  auto windows = std::make_unique<MemoWindows>(
      [services, hooks](int category, const std::string& name) {
        MemoWindowContext c;
        c.services = services;
        c.memo_folder = MemoFolderOf(DataFolder(services.settings->Open()));
        c.category = category;
        c.name = name;
        const QRect main = hooks.main_frame ? hooks.main_frame() : QRect();
        c.main_window = {main.left(), main.top(), main.width(), main.height()};
        return c;
      });
  MemoWindows* open = windows.get();
  host.AddStartupStep([open] { open->OpenShownAtExit(); });

  // The memo tree while it is open: reloaded after a new memo.
  auto tree = std::make_shared<QPointer<MemoTreeWindow>>();
  auto create = [services, hooks, open, tree](int category) {
    std::string data;
    if (!hooks.require_data_folder || !hooks.require_data_folder(&data)) {
      return;
    }
    const std::string folder = MemoFolderOf(data);
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const auto name = CreateMemo(*services.settings, folder, category);
    if (!name) return;
    if (services.messages) services.messages->Beep(MessageKind::kInformation);
    open->SelectCategory(category);
    MemoWindow* made = open->Open(category, *name);
    if (*tree) (*tree)->Reload();
    if (made && services.settings->ReadBool("Memo", "Caption", false)) {
      made->EditTitle();
    }
  };
  // A window's own memo commands.
  QObject::connect(
      open, &MemoWindows::Opened, open, [open, create](MemoWindow* window) {
        QObject::connect(window, &MemoWindow::NewMemoRequested, open, create);
        QObject::connect(window, &MemoWindow::CloseAllRequested, open,
                         &MemoWindows::CloseAll);
      });
  CommandHost* commands = &host;
  host.SetCommand(Command::kMemoTree, [services, hooks, open, create, tree,
                                       commands] {
    std::string data;
    if (!hooks.require_data_folder || !hooks.require_data_folder(&data)) {
      return;
    }
    commands->OpenOrRaise(kMemoTreeKey, [&]() -> QWidget* {
      *tree = new MemoTreeWindow({services, MemoFolderOf(data), open, create});
      return *tree;
    });
  });
  auto fill = [services, open, create, tree, &host](QMenu* menu) {
    FillMemoMenu(
        menu, services.settings->Open(),
        {[services, open](int category, int position) {
           const MemoCategory c =
               ReadMemoCategory(services.settings->Open(), category);
           if (position < 0 || position >= static_cast<int>(c.memos.size())) {
             return;
           }
           open->SelectCategory(category);
           open->Open(category, c.memos[position].name,
                      QApplication::keyboardModifiers() & Qt::ShiftModifier);
         },
         create, [&host] { host.RunCommand(Command::kMemoTree); },
         [tree] { return !tree->isNull(); }});
  };
  host.SetMenuBuilder(MenuSlot::kMemo, [fill](QMenu* menu) {
    fill(menu);
    // Rebuilt from the index each time it opens, so every change of a
    // title, a new memo or a deletion shows without a rebuild flag.
    if (!menu->property("memo_menu_refills").toBool()) {
      menu->setProperty("memo_menu_refills", true);
      QObject::connect(menu, &QMenu::aboutToShow, menu,
                       [fill, menu] { fill(menu); });
    }
  });
  return windows;
}

}  // namespace mirokata
