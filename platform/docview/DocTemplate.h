#pragma once
// Document templates bind a document class to a view class, with what the file dialogs offer for
// them (description, filter, directory, default extension) and their flags. Every template joins
// the program's template list when it is constructed (the order of construction is the list's) and
// leaves it when destroyed.
#include <cstdint>
#include <string>
#include <vector>

class TDocument;
class TView;
class TDocManager;

// Template and document flags.
constexpr uint32_t dtNewDoc = 0x80000000u;      // a new document: no file is read
constexpr uint32_t dtAutoDelete = 0x40000000u;  // the document goes with its last view
constexpr uint32_t dtNoAutoView = 0x20000000u;  // no view is made with the document
constexpr uint32_t dtSingleView = 0x10000000u;  // a kind of view the document has is not offered again
constexpr uint32_t dtAutoOpen = 0x08000000u;    // the file is read when the document is made
constexpr uint32_t dtUpdateDir = 0x04000000u;   // the dialog's last directory becomes the template's
constexpr uint32_t dtHidden = 0x02000000u;      // never offered
constexpr uint32_t dtSelected = 0x01000000u;    // the filter chosen last
constexpr uint32_t dtRegistered = 0x00800000u;  // in the template list
constexpr uint32_t dtReadOnly = 0x00000001u;    // not offered for New; the dialog's read-only box
constexpr uint32_t dtOverwritePrompt = 0x00000002u;
constexpr uint32_t dtHideReadOnly = 0x00000004u;
constexpr uint32_t dtPathMustExist = 0x00000800u;
constexpr uint32_t dtFileMustExist = 0x00001000u;
constexpr uint32_t dtCreatePrompt = 0x00002000u;
constexpr uint32_t dtDialogMask = 0x000FFFFFu;  // the bits the file dialogs take

class TDocTemplate {
 public:
  TDocTemplate(const char* description, const char* filter, const char* directory, const char* defaultExt,
               uint32_t flags);
  virtual ~TDocTemplate();
  TDocTemplate(const TDocTemplate&) = delete;
  TDocTemplate& operator=(const TDocTemplate&) = delete;

  // The program's templates, in construction order.
  static const std::vector<TDocTemplate*>& List();

  const std::string& GetDescription() const { return description_; }
  const std::string& GetFileFilter() const { return filter_; }
  const std::string& GetDirectory() const { return directory_; }
  void SetDirectory(const char* directory) { directory_ = directory ? directory : ""; }
  const std::string& GetDefaultExt() const { return defaultExt_; }
  uint32_t GetFlags() const { return flags_; }
  bool IsFlagSet(uint32_t flag) const { return (flags_ & flag) != 0; }
  void SetFlag(uint32_t flag) { flags_ |= flag; }
  void ClearFlag(uint32_t flag) { flags_ &= ~flag; }
  bool IsVisible() const { return !IsFlagSet(dtHidden); }
  // True when the file name matches the filter (patterns separated by ';', ignoring case).
  bool MatchesName(const char* path) const;

  // The document and view the template makes: constructed only (none when it cannot be made) ...
  virtual TDocument* ConstructDoc(TDocument* parent) = 0;
  virtual TView* ConstructView(TDocument& doc) = 0;
  // ... and created: constructed, then initialised by the document manager (none on failure).
  virtual TDocument* CreateDoc(const char* path, uint32_t flags = 0);
  virtual TView* CreateView(TDocument& doc, uint32_t flags = 0);
  virtual bool IsMyKindOfDoc(TDocument& doc) = 0;
  virtual bool IsMyKindOfView(TView& view) = 0;
  virtual const char* GetViewName() = 0;

 private:
  std::string description_;
  std::string filter_;
  std::string directory_;
  std::string defaultExt_;
  uint32_t flags_;
};

// How a template makes and recognises its view class. A view class not built yet may specialise it
// (Construct answering none: the view cannot be made).
template <class D, class V>
struct TViewMaker {
  static TView* Construct(D& doc) { return new V(doc); }
  static bool IsKind(TView& view) { return dynamic_cast<V*>(&view) != nullptr; }
  static const char* Name() { return V::StaticName(); }
};

template <class D, class V>
class TDocTemplateT : public TDocTemplate {
 public:
  using TDocTemplate::TDocTemplate;
  TDocument* ConstructDoc(TDocument* parent) override { return new D(parent); }
  TView* ConstructView(TDocument& doc) override {
    D* d = dynamic_cast<D*>(&doc);
    return d ? TViewMaker<D, V>::Construct(*d) : nullptr;
  }
  bool IsMyKindOfDoc(TDocument& doc) override { return dynamic_cast<D*>(&doc) != nullptr; }
  bool IsMyKindOfView(TView& view) override { return TViewMaker<D, V>::IsKind(view); }
  const char* GetViewName() override { return TViewMaker<D, V>::Name(); }
};
