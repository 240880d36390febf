/*
 * Checks how the document manager picks a template, creates documents with their views, and saves
 * and discards them. CreateDoc makes a document from a template and then its view; failure at
 * either step returns null and leaves no document listed. Deletion of a document that loses its
 * view is deferred until messages are pumped, so the tests check the manager's list first and the
 * destructor count afterwards. Message boxes and file dialogs are answered by hooks, so nothing
 * waits for a user.
 */
#include "platform/docview/DocManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/docview/DocTemplate.h"
#include "platform/docview/Document.h"
#include "platform/docview/FileDialog.h"
#include "platform/docview/View.h"
#include "platform/store/FileNames.h"
#include "platform/window/Application.h"
#include "platform/window/MessageBox.h"
#include "support/PageTestSupport.h"

namespace {

class NoteDoc : public TFileDocument {
 public:
  using TFileDocument::TFileDocument;
  // Counts destroyed documents, which shows when a deferred deletion really happens. SetUp sets it
  // back to zero, as it is shared by all tests.
  ~NoteDoc() override { ++Gone; }
  static inline int Gone = 0;
};

class NoteView : public TView {
 public:
  explicit NoteView(NoteDoc& doc) : TView(doc) {}
  static const char* StaticName() { return "Notes"; }
};

class BrokenView : public TView {
 public:
  explicit BrokenView(NoteDoc& doc) : TView(doc) {}
  // Makes the view count as failed after construction, so that CreateDoc has to undo a document it
  // already made.
  bool IsOK() override { return false; }
  static const char* StaticName() { return "Broken"; }
};

class DocManagerLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    NoteDoc::Gone = 0;
    SetMessageBoxHook([this](const std::string& text, const std::string&, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
  }
  // The hook captures the fixture, so it must be removed before the fixture is destroyed.
  void TearDown() override { SetMessageBoxHook(nullptr); }
  TApplication app{"docs"};
  TempDir dir;
  std::vector<std::string> boxes;
};

TEST_F(DocManagerLayer, FileNamesAreFoundWhateverTheirCase) {
  std::ofstream(dir.File("Plant.WMF")) << "x";
  EXPECT_EQ(FindFileNoCase(dir.File("plant.wmf")), dir.File("Plant.WMF"));
  EXPECT_EQ(FindFileNoCase(dir.File("Plant.WMF")), dir.File("Plant.WMF"));
  EXPECT_EQ(FindFileNoCase(dir.File("other.wmf")), dir.File("other.wmf"));  // none: as written
  // A missing directory is no error either: the path comes back unchanged.
  EXPECT_EQ(FindFileNoCase(dir.File("nodir/plant.wmf")), dir.File("nodir/plant.wmf"));
  EXPECT_EQ(CaseBlindPattern("*.LNX"), "*.[lL][nN][xX]");
}

TEST_F(DocManagerLayer, TemplatesMatchNamesIgnoringCaseAndOnlyVisibleOnesAreOffered) {
  TDocTemplateT<NoteDoc, NoteView> notes("Notes", "*.txt;*.NOTE", "/tmp/", "txt", dtAutoDelete | dtAutoOpen);
  TDocTemplateT<NoteDoc, NoteView> hidden("Hidden", "*.txt", "/tmp/", "txt", dtHidden);
  // The manager is declared after the templates, so it is destroyed before them.
  TDocManager docs(dmMDI);
  EXPECT_EQ(docs.MatchTemplate("/a/b/READ.TXT"), &notes);
  EXPECT_EQ(docs.MatchTemplate("x.note"), &notes);
  // The pattern has to match the whole name, so ".txt" in the middle is not enough.
  EXPECT_EQ(docs.MatchTemplate("x.txt.bak"), nullptr);
  EXPECT_TRUE(notes.IsFlagSet(dtRegistered));
}

TEST_F(DocManagerLayer, InitialisingCombinesTheFlagsAndFailuresLeaveNoDocument) {
  TDocTemplateT<NoteDoc, NoteView> notes("Notes", "*.txt", "/tmp/", "txt", dtAutoDelete | dtAutoOpen);
  TDocTemplateT<NoteDoc, BrokenView> broken("Broken", "*.txt", "/tmp/", "txt", dtAutoDelete | dtAutoOpen);
  TDocManager docs(dmMDI);
  // a new document reads nothing and is untitled
  TDocument* fresh = docs.CreateDoc(&notes, nullptr, nullptr, dtNewDoc);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->GetTitle(), "Untitled");
  // The flags passed in are combined with the template's own, so dtAutoDelete applies to this
  // document too.
  EXPECT_EQ(fresh->GetFlags(), dtNewDoc | notes.GetFlags());
  EXPECT_FALSE(fresh->IsOpen());
  // a file that must exist and does not: the error box and no document
  EXPECT_EQ(docs.CreateDoc(&notes, dir.File("none.txt").c_str(), nullptr, dtFileMustExist), nullptr);
  EXPECT_EQ(boxes, (std::vector<std::string>{"Unable to open document."}));
  // The document that failed to open is destroyed at once, without pumping.
  EXPECT_EQ(NoteDoc::Gone, 1);
  // a view that cannot be made takes its auto-delete document with it, after the current message
  std::ofstream(dir.File("a.txt")) << "x";
  EXPECT_EQ(docs.CreateDoc(&broken, dir.File("a.txt").c_str()), nullptr);
  // The one left is the untitled document from above. The failed one is off the list already,
  // though its destructor runs only in the pump below.
  EXPECT_EQ(docs.GetDocuments().size(), 1u);
  PumpPendingMessages();
  EXPECT_EQ(NoteDoc::Gone, 2);
  // the document goes with its last view
  TDocument* doc = docs.CreateDoc(&notes, dir.File("a.txt").c_str());
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetTitle(), "a.txt");
  ASSERT_EQ(doc->GetViews().size(), 1u);
  // Deleting the last view takes the document off the list immediately; the object itself goes
  // with the next pump.
  delete doc->GetViews().front();
  EXPECT_FALSE(docs.HasDocument(doc));
  PumpPendingMessages();
  EXPECT_EQ(NoteDoc::Gone, 3);
}

TEST_F(DocManagerLayer, SaveAsWritesWhereTheSaveDialogSaysAndTitlesTheDocument) {
  TDocTemplateT<NoteDoc, NoteView> notes("Notes", "*.txt", dir.Path().c_str(), "txt", dtAutoDelete);
  TDocManager docs(dmMDI);
  TDocument* doc = docs.CreateDoc(&notes, nullptr, nullptr, dtNewDoc);
  ASSERT_NE(doc, nullptr);
  std::vector<TFileDialogData> asked;
  SetFileDialogHook([&](bool save, TFileDialogData& d) {
    EXPECT_TRUE(save);
    asked.push_back(d);
    // The hook plays the user: it records what the dialog was offered, then fills in a name and
    // accepts.
    d.FileName = dir.File("kept.txt");
    return true;
  });
  doc->SetDirty(true);
  // Takes the place of the fixture's recording hook, so that the question about saving is answered
  // with Yes.
  SetMessageBoxHook([](const std::string&, const std::string&, UINT) { return IDYES; });
  EXPECT_TRUE(docs.FlushDoc(*doc));  // Yes on an untitled document: Save As
  // The hook refers to locals of this test and must not outlive them.
  SetFileDialogHook({});
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].InitialDir, dir.Path());
  EXPECT_EQ(asked[0].DefExt, "txt");
  EXPECT_TRUE(asked[0].Flags & dtOverwritePrompt);
  EXPECT_EQ(doc->GetDocPath(), dir.File("kept.txt"));
  EXPECT_EQ(doc->GetTitle(), "kept.txt");
  EXPECT_FALSE(doc->IsDirty());
}

}  // namespace
