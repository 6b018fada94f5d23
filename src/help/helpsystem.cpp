#include "help/helpsystem.h"

namespace help {

namespace {

constexpr int kViewerId = 1;

}  // namespace

class HelpSystem::Request {
public:
    Request(HelpSystem& system, const QString& file) : system_(system) {
        system_.requestFile_ = file;
    }
    ~Request() { system_.requestFile_.clear(); }

private:
    HelpSystem& system_;
};

HelpSystem::HelpSystem(QString helpFile, HtmlHelpFunction htmlHelp)
    : helpFile_(std::move(helpFile)),
      viewer_(
          std::make_unique<TDedUvivErevViewer>([this] { return helpFile_; }, std::move(htmlHelp))) {
    viewer_->setHelpManager(this);
    viewer_->NotifyID(kViewerId);
}

HelpSystem::~HelpSystem() {
    if (viewer_ && viewer_->helpManager()) viewer_->ShutDown();
}

void HelpSystem::Release(int viewerId) {
    if (viewer_ && viewerId == viewer_->viewerId()) viewer_.reset();
}

bool HelpSystem::ShowTableOfContents() {
    if (!viewer_ || !viewer_->CanShowTableOfContents()) return false;
    // With several viewers the selector would choose among their names.
    if (viewer_->TableOfContents({viewer_->GetViewerName()}) < 0) return false;
    viewer_->ShowTableOfContents();
    return true;
}

bool HelpSystem::ShowKeyword(const QString& keyword, const QString& helpFile) {
    const Request request(*this, helpFile);
    if (!viewer_ || viewer_->UnderstandsKeyword(keyword) == 0) return false;
    const QStringList strings = viewer_->GetHelpStrings(keyword);
    viewer_->ShowHelp(strings.value(viewer_->SelectKeyword(strings)));
    return true;
}

bool HelpSystem::ShowTopic(const QString& topic, const QString& helpFile) {
    const Request request(*this, helpFile);
    if (!viewer_ || !viewer_->UnderstandsTopic(topic)) return false;
    viewer_->DisplayTopic(topic);
    return true;
}

bool HelpSystem::ShowContext(int contextId, const QString& helpFile) {
    const Request request(*this, helpFile);
    const QString file = helpFile.isEmpty() ? helpFile_ : helpFile;
    if (!viewer_ || !viewer_->UnderstandsContext(contextId, file)) return false;
    viewer_->DisplayHelpByContext(contextId, file);
    return true;
}

}  // namespace help
