// PBCodeAnnotation: the stand-in of Probatron's code-annotation tool, as far as the add-in runs it:
// the target configuration of a code-generation environment.
//
// Command line: exactly "<working folder> -gentargetconfigqmx -cfg <file>"; anything else gives a
// usage line on standard error, exit status 2 and nothing written.
//
// It reads the file (root element "CodeGeneration" with an optional "Environment" element) and
// writes "<working folder>/tmp/targetconfig.xml", creating "tmp", as one element
// <TargetConfig environment="<name>" language="Cpp"/> (the environment's name attribute, "" without
// an Environment element). The C++ tools and the driver only need the file to exist and be
// readable. A missing or malformed file removes an earlier targetconfig.xml (so that no later tool
// reads a stale one), writes one line on standard error and exits with status 1.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: PBCodeAnnotation <working folder> -gentargetconfigqmx -cfg <file>\n");
    return 2;
}

std::string Escaped(const std::string& value) {
    std::string out;
    for (char c : value) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        case '\t': out += "&#9;"; break;
        default: out += c;
        }
    }
    return out;
}

// The name of the Environment element; false when the file is missing, malformed or not a
// CodeGeneration document.
bool ReadEnvironment(const char* path, std::string& name, std::string& why) {
    xmlDocPtr doc = xmlReadFile(path, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (doc == nullptr) {
        why = "cannot read or parse";
        return false;
    }
    xmlNodePtr root = xmlDocGetRootElement(doc);
    bool ok = root != nullptr && std::strcmp(reinterpret_cast<const char*>(root->name), "CodeGeneration") == 0;
    if (!ok) why = "root element is not CodeGeneration in";
    for (xmlNodePtr n = ok ? root->children : nullptr; n != nullptr; n = n->next) {
        if (n->type != XML_ELEMENT_NODE || std::strcmp(reinterpret_cast<const char*>(n->name), "Environment") != 0)
            continue;
        if (xmlChar* value = xmlGetProp(n, reinterpret_cast<const xmlChar*>("name"))) {
            name = reinterpret_cast<const char*>(value);
            xmlFree(value);
        }
        break;
    }
    xmlFreeDoc(doc);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 || std::strcmp(argv[2], "-gentargetconfigqmx") != 0 || std::strcmp(argv[3], "-cfg") != 0)
        return Usage();
    const std::string folder = std::string(argv[1]) + "/tmp";
    const std::string target = folder + "/targetconfig.xml";
    std::string name;
    std::string why;
    if (!ReadEnvironment(argv[4], name, why)) {
        std::remove(target.c_str());
        std::fprintf(stderr, "PBCodeAnnotation: %s %s\n", why.c_str(), argv[4]);
        return 1;
    }
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "PBCodeAnnotation: cannot create %s\n", folder.c_str());
        return 1;
    }
    std::FILE* out = std::fopen(target.c_str(), "w");
    if (out == nullptr) {
        std::fprintf(stderr, "PBCodeAnnotation: cannot write %s\n", target.c_str());
        return 1;
    }
    std::fprintf(out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TargetConfig environment=\"%s\" language=\"Cpp\"/>\n",
                 Escaped(name).c_str());
    if (std::fclose(out) != 0) {
        std::remove(target.c_str());
        std::fprintf(stderr, "PBCodeAnnotation: cannot write %s\n", target.c_str());
        return 1;
    }
    return 0;
}
