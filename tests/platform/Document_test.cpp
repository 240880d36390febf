/*
 * Checks how a document and its views keep track of each other, using Probe views that log each
 * notification. Views attach themselves on construction and are called in that order. Either side
 * may go first: a destroyed view is no longer called, and a destroyed document leaves its views
 * with a null pointer.
 */
#include "platform/docview/Document.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/docview/View.h"

namespace {

class Probe : public TView {
 public:
  Probe(TDocument& doc, std::vector<std::string>& log, std::string name)
      : TView(doc), log_(log), name_(name) {}
  bool VnNotify(int event, LPARAM item) override {
    // Logs as name:event/item, for example "a:100/3". The entry is written before onNotify runs,
    // so it is there even if the callback destroys another view.
    log_.push_back(name_ + ":" + std::to_string(event) + "/" + std::to_string(item));
    if (onNotify) onNotify();
    return answer;
  }
  std::function<void()> onNotify;
  bool answer = true;

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

TEST(Document, NotifiesAttachedViewsInOrderAndSkipsTheExcluded) {
  TFileDocument doc;
  std::vector<std::string> log;
  Probe a(doc, log, "a"), b(doc, log, "b");
  EXPECT_EQ(a.GetDocument(), &doc);
  EXPECT_TRUE(doc.NotifyViews(100, 3));
  doc.NotifyViews(101, 0, &a);
  EXPECT_EQ(log, (std::vector<std::string>{"a:100/3", "b:100/3", "b:101/0"}));
  // One view answering false makes the whole notification false.
  b.answer = false;
  EXPECT_FALSE(doc.NotifyViews(102));
}

TEST(Document, AViewGoneDuringANotificationIsNotCalled) {
  TFileDocument doc;
  std::vector<std::string> log;
  Probe a(doc, log, "a");
  auto b = std::make_unique<Probe>(doc, log, "b");
  // Destroys b while the document is still going through its views, so the walk must cope with a
  // list that shrinks under it.
  a.onNotify = [&] { b.reset(); };
  doc.NotifyViews(100, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"a:100/0"}));
  EXPECT_EQ(doc.GetViews().size(), 1u);
}

TEST(Document, QueryFindsTheFirstViewThatAnswers) {
  TFileDocument doc;
  std::vector<std::string> log;
  Probe a(doc, log, "a"), b(doc, log, "b");
  a.answer = false;
  EXPECT_EQ(doc.QueryViews(vnIsWindow, 1), &b);
  b.answer = false;
  EXPECT_EQ(doc.QueryViews(vnIsWindow, 1), nullptr);
}

TEST(Document, CommitAndRevertNotifyAndClearTheChangedFlag) {
  TFileDocument doc;
  std::vector<std::string> log;
  Probe a(doc, log, "a");
  doc.SetDirty();
  EXPECT_TRUE(doc.Revert(true));
  EXPECT_FALSE(doc.IsDirty());
  doc.SetDirty();
  EXPECT_TRUE(doc.Commit(false));
  EXPECT_FALSE(doc.IsDirty());
  // Revert sends event 6 and Commit event 5, each with its bool argument as the item.
  EXPECT_EQ(log, (std::vector<std::string>{"a:6/1", "a:5/0"}));
}

TEST(Document, FileDocumentIsOpenFromOpenToClose) {
  TFileDocument doc;
  EXPECT_FALSE(doc.IsOpen());
  EXPECT_TRUE(doc.Open(ofRead, "/tmp/x.lnx"));
  EXPECT_EQ(doc.GetDocPath(), "/tmp/x.lnx");
  EXPECT_TRUE(doc.IsOpen());
  EXPECT_TRUE(doc.Close());
  EXPECT_FALSE(doc.IsOpen());
}

TEST(Document, AViewOutlivingItsDocumentKnowsItIsGone) {
  std::vector<std::string> log;
  auto doc = std::make_unique<TFileDocument>();
  Probe a(*doc, log, "a");
  doc.reset();
  EXPECT_EQ(a.GetDocument(), nullptr);
}

}  // namespace
