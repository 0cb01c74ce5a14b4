// "同期の競合を見る": the server's copies that the sync kept when both
// sides had changed an entry, newest first, with a read-only preview and
// a button that opens the chosen one with the desktop's program.
#ifndef MIROKATA_SYNC_UI_SYNC_CONFLICTS_WINDOW_H_
#define MIROKATA_SYNC_UI_SYNC_CONFLICTS_WINDOW_H_

#include <QString>
#include <QStringList>
#include <QWidget>
#include <string>

#include "base/services.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace mirokata {

class SyncConflictsWindow : public QWidget {
 public:
  // The preview shows at most this much of a file.
  static constexpr qint64 kPreviewBytes = 256 * 1024;

  SyncConflictsWindow(const Services& services, std::string folder,
                      QWidget* parent = nullptr);

  // Reads the folder again, keeping the chosen file when it is still there.
  void Refresh();
  // The file names in list order.
  QStringList names() const;
  void SelectRow(int row);
  int current_row() const;
  QString preview_text() const;
  // "開く": the chosen file through the shell; false when none is chosen
  // or it could not be opened.
  bool OpenSelected();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowSelected();
  QString PathOf(int row) const;

  Services services_;
  std::string folder_;
  QListWidget* list_ = nullptr;
  QPlainTextEdit* preview_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* open_ = nullptr;
};

}  // namespace mirokata

#endif  // MIROKATA_SYNC_UI_SYNC_CONFLICTS_WINDOW_H_
