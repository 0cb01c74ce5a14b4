// "Memoの並び替え": a new order for a category's memos, or memos moved to
// another category, written on "保存".
#ifndef MIROKATA_NOTES_UI_MEMO_SORT_WINDOW_H_
#define MIROKATA_NOTES_UI_MEMO_SORT_WINDOW_H_

#include <QDialog>
#include <map>

#include "base/services.h"
#include "notes/memo_sort.h"

class QComboBox;
class QListWidget;
class QPushButton;
class QStatusBar;

namespace mirokata {

class MemoSortWindow : public QDialog {
  Q_OBJECT

 public:
  MemoSortWindow(Services services, int category, QWidget* parent = nullptr);

  // The controls' work, for the buttons and for tests.
  void ChooseLeft(int category);
  void ChooseRight(int category);
  void Restart();
  void MoveSelected();
  void MoveAll();
  void Save();

  QComboBox* left_choice() const { return left_choice_; }
  QComboBox* right_choice() const { return right_choice_; }
  QListWidget* left_list() const { return left_list_; }
  QListWidget* right_list() const { return right_list_; }
  QPushButton* move_button() const { return move_; }
  QPushButton* move_all_button() const { return move_all_; }
  QPushButton* save_button() const { return save_; }
  QPushButton* restart_button() const { return restart_; }
  QPushButton* close_button() const { return close_; }
  QString status() const;
  const MemoSort& sort() const { return sort_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  SettingsFile& settings() const { return *services_.settings; }
  void ShowLists();
  void OnLeftSelected();

  Services services_;
  MemoSort sort_;
  QComboBox* left_choice_;
  QComboBox* right_choice_;
  QListWidget* left_list_;
  QListWidget* right_list_;
  QPushButton* restart_;
  QPushButton* move_;
  QPushButton* move_all_;
  QPushButton* save_;
  QPushButton* close_;
  QStatusBar* status_;
  std::map<QObject*, QString> help_;
};

}  // namespace mirokata

#endif  // MIROKATA_NOTES_UI_MEMO_SORT_WINDOW_H_
