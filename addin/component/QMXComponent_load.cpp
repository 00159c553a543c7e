// The testing component: the reader of the older component file CompDef.QMX and two small
// operations (the path of a stored element, the framework-settings check).
#include "QMXComponent.h"

#include "QMX2RhapsodyInterface.h"
#include "QMXAccessors.h"
#include "QMXConfiguration.h"
#include "QMXFileUtil.h"
#include "QMXMessages.h"
#include "QMXTextUtil.h"
#include "SourceInterface.h"
#include "win_file.h"
#include "win_path.h"

namespace {

// True when the word stands at that position of the line.
bool WordAt(const std::string& line, std::size_t position, const char* word) {
    return line.size() >= position && std::string_view(line).substr(position).starts_with(word);
}

// One piece of at most 299 characters with its line end (CRLF read as LF); false at the end of
// the file.
bool ReadPiece(std::FILE* file, std::string& piece) {
    char buffer[300];
    if (std::fgets(buffer, sizeof buffer, file) == nullptr)
        return false;
    piece = buffer;
    if (piece.size() >= 2 && piece.compare(piece.size() - 2, 2, "\r\n") == 0)
        piece.erase(piece.size() - 2, 1);
    return true;
}

}  // namespace

bool QMXComponent::Load() {
    const std::string path = qmxwin::path_join(GetDataFolder(), "CompDef.QMX");
    auto report = [&path](int id, int line) {
        ShowOrLogError(LoadMessage(id, "", "", "", path), "QMXComponent", "Load", line, "QMXComponent");
    };
    std::FILE* file = qmxwin::file_open(path, "r");
    if (!file) {
        report(25628, __LINE__);
        return false;
    }
    struct Closer {
        std::FILE* f;
        ~Closer() { std::fclose(f); }
    } closer{file};

    std::string line;
    if (!ReadFileLine(file, line) || !line.starts_with("QMX_COMPONENT")) {
        report(25629, __LINE__);
        return false;
    }
    // The end of the file ends a section as its closing line would, keeping what was read.
    while (ReadFileLine(file, line)) {
        if (line.find("HEADER_BEGIN") != std::string::npos) {
            while (ReadFileLine(file, line) && !line.starts_with("HEADER_END"))
                ReadHeaderLine(line);
        } else if (line.starts_with("DATA_BEGIN")) {
            while (ReadFileLine(file, line) && !line.starts_with("DATA_END"))
                ReadDataLine(line, file);
        } else if (line.starts_with("END")) {
            break;
        }
    }

    // The entity list is optional here: a component that was never synchronised has none.
    sourceModel_->Load(qmxwin::path_join(GetDataFolder(), "Tovari.txt"));
    std::vector<QMXConfiguration*> configurations;
    GetConfigurations(configurations);
    for (QMXConfiguration* configuration : configurations) {
        if (!configuration->Load())
            return false;
    }
    UpdateStatistics();
    return true;
}

void QMXComponent::ReadHeaderLine(const std::string& line) {
    // Lines come without their line end, so the whole rest behind a keyword is its value.
    if (line.starts_with("NEXTNEWCONFNUM")) {
        NEXT_NEW_CONF_NUM = StringToInt(line.substr(14));
    } else if (line.starts_with("INHERITEDOPS")) {
        SHOW_INHERITED_OPS = WordAt(line, 12, "TRUE");
    } else if (line.starts_with("FLATVIEW")) {
        if (WordAt(line, 8, "TRUE"))
            FLAT_VIEW = true;
    } else if (line.starts_with("SHOWSTATEMENTS")) {
        if (WordAt(line, 14, "TRUE"))
            SHOW_STM = true;
    } else if (line.starts_with("SHOWTESTCASES")) {
        if (WordAt(line, 13, "TRUE"))
            SHOW_TCS = true;
    }
}

void QMXComponent::ReadDataLine(const std::string& line, std::FILE* file) {
    if (line.starts_with("ININTERFACE_BEGIN")) {
        LoadInterface(true, file, *providedInterface);
    } else if (line.starts_with("OUTINTERFACE_BEGIN")) {
        LoadInterface(false, file, *requiredInterface);
    } else if (line.starts_with("DESCRIPTION_BEGIN")) {
        // The lines joined with their line ends, without the last one. A line longer than a
        // piece arrives in pieces; only its last piece carries the line end, so it stays whole.
        std::string text;
        std::string part;
        while (ReadPiece(file, part) && !part.starts_with("DESCRIPTION_END"))
            text += part;
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        DESCRIPTION = text;
    }
}

std::string QMXComponent::GetPathOfElement(const VNPADT::VNPRhapModelElement* element) const {
    for (const auto& [path, stored] : ElementByPath) {
        if (stored == element)
            return path;
    }
    return {};
}

bool QMXComponent::CheckFrameworkSettings(QMXAbstractCC* object, int mode) {
    if (mode != 2)
        return true;
    const RPConfigurationPtr configuration = object != nullptr ? object->GetRhapsodyConfiguration() : nullptr;
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    if (facade == nullptr)
        return false;
    std::string text;
    return facade->GetFrameworkSettingsText(configuration, text);
}
