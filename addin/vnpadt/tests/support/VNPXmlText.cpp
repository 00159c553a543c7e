/*
 * Dumps a libxml2 node into a temporary buffer and returns a copy.
 */
#include "VNPXmlText.h"

namespace VNPADT::testing {

std::string xmlNodeToText(xmlNodePtr node) {
    if (node == nullptr)
        return "";
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlNodeDump(buffer, node->doc, node, 0, 1);
    // Copied by length, and before the buffer owning the bytes is freed.
    std::string text(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                     static_cast<std::size_t>(xmlBufferLength(buffer)));
    xmlBufferFree(buffer);
    return text;
}

} // namespace VNPADT::testing
