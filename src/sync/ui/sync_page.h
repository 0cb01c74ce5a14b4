// The preferences' "同期" page: the CalDAV collection, the account, the
// interval, "今すぐ同期" and the last result. The keys go into the
// dialog's one batch; the password goes to the secret storage.
#ifndef MIROKATA_SYNC_UI_SYNC_PAGE_H_
#define MIROKATA_SYNC_UI_SYNC_PAGE_H_

#include <QPointer>
#include <memory>
#include <optional>
#include <string>

#include "base/preferences_page.h"
#include "sync/sync_settings.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace mirokata {

class SyncService;

class SyncPreferencesPage : public PreferencesPage {
 public:
  explicit SyncPreferencesPage(std::shared_ptr<SyncService> service);

  std::string Title() const override { return "同期"; }
  QWidget* Widget(QWidget* parent) override;
  void Load(Settings& settings) override;
  std::string Validate() override;
  void Save(SettingsBatch& batch) override;

  // "今すぐ同期": a run with the fields as they are now.
  void SyncNow();

 private:
  SyncSettings Shown() const;
  void ShowRunning(bool running);

  std::shared_ptr<SyncService> service_;
  SyncSettings loaded_;
  std::string loaded_password_;
  bool password_edited_ = false;

  QPointer<QWidget> widget_;
  QPointer<QCheckBox> use_;
  QPointer<QLineEdit> url_;
  QPointer<QLineEdit> user_;
  QPointer<QLineEdit> password_;
  QPointer<QSpinBox> interval_;
  QPointer<QPushButton> sync_now_;
  QPointer<QLabel> result_;
};

}  // namespace mirokata

#endif  // MIROKATA_SYNC_UI_SYNC_PAGE_H_
