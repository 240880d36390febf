// The help window behind WinHelp: one top-level window with the topic, Contents and Back.
#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/services/HelpFile.h"
#include "platform/services/WinHelp.h"

namespace {

// Owns the loaded file and shows its topics. current_ and history_ point into file, so Reset must
// run whenever file is replaced.
class THelpViewer : public QWidget {
 public:
  THelpViewer() {
    setWindowTitle(QStringLiteral("Tavrel Help"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* bar = new QHBoxLayout;
    auto* contents = new QPushButton(QStringLiteral("&Contents"));
    back_ = new QPushButton(QStringLiteral("&Back"));
    bar->addWidget(contents);
    bar->addWidget(back_);
    bar->addStretch();
    browser_ = new QTextBrowser;
    // The browser must not open "help:" links itself; clicks arrive through anchorClicked and go
    // to Follow.
    browser_->setOpenLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(browser_);
    resize(520, 440);
    connect(contents, &QPushButton::clicked, this, [this] { ShowKey("contents", true); });
    connect(back_, &QPushButton::clicked, this, [this] { Back(); });
    connect(browser_, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { Follow(url.toString()); });
  }

  THelpFile file;
  THelpWindowState state;

  // Every change of topic ends here. With remember set, the topic being left goes onto the
  // history. The note is inserted as HTML without escaping, so it must hold no markup characters.
  void ShowTopic(const THelpTopic& topic, const std::string& note, bool remember) {
    if (remember && current_) history_.push_back(current_);
    current_ = &topic;
    // Only the title follows the reader from topic to topic; the other fields keep what WinHelp
    // set.
    state.title = topic.title;
    std::string html = THelpFile::ToHtml(topic);
    if (!note.empty()) html = "<p><i>" + note + "</i></p>\n" + html;
    browser_->setHtml(QString::fromUtf8(html.c_str()));
    setWindowTitle(QString::fromUtf8(("Tavrel Help - " + topic.title).c_str()));
    back_->setEnabled(!history_.empty());
  }
  void ShowKey(const std::string& key, bool remember) {
    if (const THelpTopic* t = file.FindKey(key)) ShowTopic(*t, {}, remember);
  }
  void Reset() {
    history_.clear();
    current_ = nullptr;
  }

 private:
  void Follow(const QString& link) {
    if (!link.startsWith(QStringLiteral("help:"))) return;
    std::string target = link.mid(5).toStdString();
    bool ok = false;
    // A target that reads as a number is a context id, anything else a key: "help:24332" goes to
    // FindContext, "help:contents" to FindKey. A link without a topic does nothing.
    uint32_t id = QString::fromStdString(target).toUInt(&ok);
    const THelpTopic* t = ok ? file.FindContext(id) : file.FindKey(target);
    if (t) ShowTopic(*t, {}, true);
  }
  void Back() {
    if (history_.empty()) return;
    const THelpTopic* t = history_.back();
    history_.pop_back();
    // Shown without remembering, or the topic just left would go onto the history and the next
    // Back would return to it.
    ShowTopic(*t, {}, false);
  }

  QTextBrowser* browser_ = nullptr;
  QPushButton* back_ = nullptr;
  const THelpTopic* current_ = nullptr;
  std::vector<const THelpTopic*> history_;
};

// The window deletes itself when closed, and the QPointer then turns null, which tells WinHelp to
// create a new one.
QPointer<THelpViewer>& Viewer() {
  static QPointer<THelpViewer> viewer;
  return viewer;
}

// The topic a call asks for; null when a context id has none.
const THelpTopic* PickTopic(const THelpFile& file, UINT command, uint32_t context) {
  if (command == HELP_CONTEXT) return file.FindContext(context);
  // Falls through to the contents when the file has no topic on using help.
  if (command == HELP_HELPONHELP && file.FindKey("helponhelp")) return file.FindKey("helponhelp");
  return file.FindKey("contents");
}

}  // namespace

BOOL WinHelp(HWND, const char* helpFile, UINT command, uintptr_t data) {
  if (!qApp) return FALSE;
  if (command == HELP_QUIT) {
    if (Viewer()) Viewer()->close();
    return TRUE;
  }
  if (!helpFile || (command != HELP_CONTEXT && command != HELP_INDEX && command != HELP_HELPONHELP))
    return FALSE;
  // Loaded into a local first, so a file that cannot be read leaves an open window and its topic
  // as they were.
  THelpFile file;
  if (!file.Load(helpFile)) return FALSE;
  if (!Viewer()) Viewer() = new THelpViewer;
  THelpViewer& v = *Viewer();
  v.Reset();  // the old topics go with the old file
  v.file = std::move(file);
  const uint32_t context = command == HELP_CONTEXT ? uint32_t(data) : 0;
  // Picked only after the move, so the pointer refers to the file the viewer now owns.
  const THelpTopic* topic = PickTopic(v.file, command, context);
  std::string note;
  // Only an unknown context id gets here, because Parse accepts no file without a contents topic.
  if (!topic) {
    note = "There is no help topic for this item (" + std::to_string(context) + ").";
    topic = v.file.FindKey("contents");
  }
  // The title is left empty for ShowTopic to fill in; the last field is true when the asked topic
  // was found.
  v.state = THelpWindowState{true, helpFile, {}, context, note.empty()};
  v.ShowTopic(*topic, note, false);
  v.show();
  v.raise();
  v.activateWindow();
  return TRUE;
}

THelpWindowState GetHelpWindowState() {
  // A closed window can exist a little longer until Qt deletes it, so visibility is checked as
  // well as the pointer.
  if (!Viewer() || !Viewer()->isVisible()) return {};
  return Viewer()->state;
}
