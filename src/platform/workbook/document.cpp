#include "platform/workbook/document.h"

#include <QDir>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>

#include "platform/workbook/xmlnode.h"

namespace platform::workbook {

namespace {

constexpr std::string_view kTemplateType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml";
constexpr std::string_view kWorkbookType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
constexpr std::string_view kStylesType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
constexpr std::string_view kStylesRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";

// Enough of a style sheet for a template that came without one.
constexpr std::string_view kMinimalStyles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"10\"/><name val=\"Arial\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
    "</cellStyleXfs><cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
    "borderId=\"0\" xfId=\"0\"/></cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" "
    "xfId=\"0\" builtinId=\"0\"/></cellStyles></styleSheet>";

bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

std::string toText(const pugi::xml_document& doc) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

void parse(pugi::xml_document& doc, const std::string* bytes) {
    if (!bytes || !doc.load_buffer(bytes->data(), bytes->size())) throw std::runtime_error("xml");
}

// Resolves a relationship target against the folder of its source part.
std::string resolve(std::string_view sourceFolder, std::string_view target) {
    if (!target.empty() && target.front() == '/') return std::string(target.substr(1));
    QString joined = QString::fromUtf8(sourceFolder.data(), qsizetype(sourceFolder.size())) +
                     QString::fromUtf8(target.data(), qsizetype(target.size()));
    joined = QDir::cleanPath(joined);
    if (joined.startsWith(QLatin1String("../"))) throw std::runtime_error("target outside");
    return joined.toStdString();
}

std::string folderOf(std::string_view part) {
    const auto slash = part.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
}

std::string relsNameOf(std::string_view part) {
    const auto slash = part.rfind('/');
    const std::string_view file = slash == std::string_view::npos ? part : part.substr(slash + 1);
    return folderOf(part) + "_rels/" + std::string(file) + ".rels";
}

// The relationship id attribute, whatever prefix the file gives its namespace.
std::string_view relationshipId(const pugi::xml_node& sheet) {
    for (const pugi::xml_attribute a : sheet.attributes()) {
        const std::string_view name = a.name();
        if (name.size() > 3 && endsWith(name, ":id")) return a.value();
    }
    return {};
}

}  // namespace

std::unique_ptr<WorkbookDocument> WorkbookDocument::fromTemplate(const QString& path) {
    std::unique_ptr<WorkbookDocument> doc(new WorkbookDocument);
    doc->templatePath_ = path;
    doc->package_ = Package::readTemplate(path);
    try {
        doc->load();
        // Every sheet and the style sheet are read now, so that a damaged
        // template is refused here and never handed to the user half-written.
        for (const std::string& name : doc->sheetParts_)
            if (!doc->sheets_.contains(name))
                doc->sheets_[name] = std::make_unique<SheetPart>(*doc->package_.find(name));
        doc->styles_ = std::make_unique<StyleSheet>(*doc->package_.find(doc->stylesPartName_));
    } catch (const Error&) {
        throw;
    } catch (const std::exception&) {
        doc->damaged();
    }
    return doc;
}

void WorkbookDocument::damaged() const {
    throw Error(QStringLiteral("Файл шаблона «%1» повреждён или не является шаблоном книги.")
                    .arg(QDir::toNativeSeparators(templatePath_)));
}

void WorkbookDocument::load() {
    pugi::xml_document types;
    parse(types, package_.find("[Content_Types].xml"));
    pugi::xml_document rootRels;
    parse(rootRels, package_.find("_rels/.rels"));

    std::string workbookPart;
    for (const pugi::xml_node rel : rootRels.document_element().children())
        if (endsWith(rel.attribute("Type").as_string(), "/officeDocument"))
            workbookPart = resolve("", rel.attribute("Target").as_string());
    // Part names ignore case; from here on the archive's own spelling is used,
    // as the parts are written back under it.
    workbookPart = package_.entryName(workbookPart);
    if (workbookPart.empty()) damaged();

    // A workbook made from a template is a workbook, not a template.
    pugi::xml_node workbookOverride;
    for (pugi::xml_node o : types.document_element().children())
        if (localName(o.name()) == "Override" &&
            samePartName(resolve("", o.attribute("PartName").as_string()), workbookPart))
            workbookOverride = o;
    const std::string_view workbookType = workbookOverride.attribute("ContentType").as_string();
    if (workbookType == kTemplateType)
        workbookOverride.attribute("ContentType") = std::string(kWorkbookType).c_str();
    else if (workbookType != kWorkbookType)
        damaged();

    const std::string relsName = relsNameOf(workbookPart);
    pugi::xml_document rels;
    parse(rels, package_.find(relsName));
    pugi::xml_document workbook;
    parse(workbook, package_.find(workbookPart));

    const std::string folder = folderOf(workbookPart);
    std::map<std::string, std::string, std::less<>> worksheetTargets;
    std::vector<pugi::xml_node> calcChains;
    for (const pugi::xml_node rel : rels.document_element().children()) {
        const std::string_view type = rel.attribute("Type").as_string();
        const std::string resolved = resolve(folder, rel.attribute("Target").as_string());
        const std::string entry = package_.entryName(resolved);
        const std::string& target = entry.empty() ? resolved : entry;
        if (endsWith(type, "/worksheet"))
            worksheetTargets[rel.attribute("Id").as_string()] = target;
        if (endsWith(type, "/styles")) stylesPartName_ = target;
        // The calculation chain lists formula cells; the values written here
        // may replace some, and the application rebuilds the chain anyway.
        if (endsWith(type, "/calcChain")) {
            calcChains.push_back(rel);
            package_.remove(target);
            for (pugi::xml_node o : types.document_element().children())
                if (samePartName(resolve("", o.attribute("PartName").as_string()), target)) {
                    types.document_element().remove_child(o);
                    break;
                }
        }
    }
    for (const pugi::xml_node rel : calcChains) rels.document_element().remove_child(rel);

    for (const pugi::xml_node child : workbook.document_element().children()) {
        if (localName(child.name()) != "sheets") continue;
        for (const pugi::xml_node sheet : child.children()) {
            const auto it = worksheetTargets.find(relationshipId(sheet));
            if (it != worksheetTargets.end()) {
                if (!package_.find(it->second)) damaged();
                sheetParts_.push_back(it->second);
            }
        }
    }
    if (sheetParts_.empty()) damaged();

    if (stylesPartName_.empty() || !package_.find(stylesPartName_)) {
        stylesPartName_ = folder + "styles.xml";
        package_.remove(stylesPartName_);
        package_.parts.emplace_back(stylesPartName_, std::string(kMinimalStyles));
        pugi::xml_node rel = rels.document_element().append_child("Relationship");
        rel.append_attribute("Id") = "rIdZarvelinStyles";
        rel.append_attribute("Type") = std::string(kStylesRel).c_str();
        rel.append_attribute("Target") = "styles.xml";
        pugi::xml_node o = types.document_element().append_child("Override");
        o.append_attribute("PartName") = ("/" + stylesPartName_).c_str();
        o.append_attribute("ContentType") = std::string(kStylesType).c_str();
    }

    *package_.find("[Content_Types].xml") = toText(types);
    *package_.find(relsName) = toText(rels);
}

SheetPart& WorkbookDocument::worksheet(int index) {
    if (index < 1 || index > worksheetCount())
        throw Error(QStringLiteral("В книге нет листа с номером %1.").arg(index));
    const auto it = sheets_.find(sheetParts_[std::size_t(index - 1)]);
    if (it == sheets_.end() || !it->second) damaged();
    return *it->second;
}

StyleSheet& WorkbookDocument::styles() {
    if (!styles_) damaged();
    return *styles_;
}

void WorkbookDocument::save(const QString& path) {
    // A part that could not be read would otherwise go out as the template had it.
    if (!styles_) damaged();
    for (const std::string& name : sheetParts_)
        if (!sheets_.contains(name)) damaged();
    std::vector<OutputPart> parts;
    std::vector<std::unique_ptr<PartStream>> streams;
    std::string styles;
    if (styles_ && styles_->modified()) styles = styles_->save();
    // The content types come first, as some readers expect.
    std::stable_partition(package_.parts.begin(), package_.parts.end(), [](const auto& p) {
        return samePartName(p.first, "[Content_Types].xml");
    });
    for (const auto& [name, bytes] : package_.parts) {
        OutputPart part{name, &bytes, nullptr};
        if (const auto it = sheets_.find(name); it != sheets_.end()) {
            streams.push_back(it->second->stream());
            part = {name, nullptr, streams.back().get()};
        } else if (name == stylesPartName_ && !styles.empty()) {
            part.bytes = &styles;
        }
        parts.push_back(std::move(part));
    }
    writePackage(path, parts);
}

}  // namespace platform::workbook
