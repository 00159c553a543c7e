// What messages and data flows of a sequence diagram have in common: the arrow from one location
// to another, the texts messageId and receiverTag, the monitor flag, the stub operations that
// answer it (not owned; each names the message back) and four lists of driver source lines.
// There is no factory for a plain general message: one exists only as a data flow or a message.
#pragma once

#include "VNPSDItem.h"

#include <cstddef>
#include <list>
#include <string>

namespace VNPADT {

class VNPSDGeneralMessage : public VNPSDItem {
public:
    explicit VNPSDGeneralMessage(VNPSD* owner);

    bool deleteFromOwner() override;
    xmlNodePtr getXml(bool sortChildren) override;
    const char* getXmlId() override;
    VNPTestModel* getOwningVNPTestModel() override;
    VNPRhapProject* getOwningVNPRhapProject() override;
    VNPRhapPackage* getOwningVNPRhapPackage() override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    bool containsElementNamed(const std::string& name) override;
    VNPRhapUnit* getOwningVNPRhapUnit() override;
    VNPRhapModelElement* getOwner() override;
    ~VNPSDGeneralMessage() override;
    void releaseOwnedElements() override;
    // Clears the from and to links that are this location.
    bool detachVNPSDLocation(VNPSDLocation* location) override;

    bool isValid() const;

    VNPSD* getItsVNPSD() const { return itsVNPSD; }
    VNPSDLocation* getItsVNPSDLocationFrom() const { return itsVNPSDLocationFrom; }
    VNPSDLocation* getItsVNPSDLocationTo() const { return itsVNPSDLocationTo; }
    // Clear the old location's item link, store the new one and link it to this message; no
    // modified mark. True when a location was given.
    bool setItsVNPSDLocationFrom(VNPSDLocation* location);
    bool setItsVNPSDLocationTo(VNPSDLocation* location);
    std::list<VNPStubOperation*>& getItsVNPStubOperation() { return itsVNPStubOperation; }

    const std::list<std::string>& getDriverInit() const { return driverInit; }
    const std::list<std::string>& getDriverCall() const { return driverCall; }
    const std::list<std::string>& getDriverAdditionalInit() const { return driverAdditionalInit; }
    const std::list<std::string>& getDriverAdditionalCall() const { return driverAdditionalCall; }
    // Mark the message modified, then append a copy of the line; false for a line holding a line
    // feed (nothing added).
    bool addSourcelineToDriverInit(const std::string& line);
    bool addSourcelineToDriverCall(const std::string& line);
    bool addSourcelineToDriverAdditionalInit(const std::string& line);
    bool addSourcelineToDriverAdditionalCall(const std::string& line);
    // Mark the message modified, then delete the lines from first up to, not including, last.
    bool removeSourcelineFromDriverInit(std::size_t first, std::size_t last);
    bool removeSourcelineFromDriverCall(std::size_t first, std::size_t last);
    bool removeSourcelineFromDriverAdditionalInit(std::size_t first, std::size_t last);
    bool removeSourcelineFromDriverAdditionalCall(std::size_t first, std::size_t last);
    // Delete every line; the message is marked modified first unless suppressed.
    bool clearDriverInit(bool suppressModifiedMark = false);
    bool clearDriverCall(bool suppressModifiedMark = false);
    bool clearDriverAdditionalInit(bool suppressModifiedMark = false);
    bool clearDriverAdditionalCall(bool suppressModifiedMark = false);

    const std::string& getReceiverTag() const { return receiverTag; }
    const std::string& getMessageId() const { return messageId; }
    bool getHasMonitorTag() const { return hasMonitorTag; }
    // The setters mark the message modified first.
    bool setReceiverTag(const std::string& text);
    bool setMessageId(const std::string& text);
    bool setHasMonitorTag(bool value);

    // The AUTOSAR abstraction when it is a general message, else null.
    VNPSDGeneralMessage* getAutosarAbstractionAsGeneralMessage();
    // That abstraction, else the message itself.
    VNPSDGeneralMessage* getAutosarAbstractionOrSelf();

protected:
    VNPSD* itsVNPSD;
    std::list<std::string> driverInit;
    std::list<std::string> driverCall;
    std::list<std::string> driverAdditionalInit;
    std::list<std::string> driverAdditionalCall;
    std::list<VNPStubOperation*> itsVNPStubOperation;
    VNPSDLocation* itsVNPSDLocationFrom = nullptr;
    VNPSDLocation* itsVNPSDLocationTo = nullptr;
    bool hasMonitorTag = false;
    std::string receiverTag;
    std::string messageId;
};

// The message of the diagram (or of a diagram it references) whose AUTOSAR abstraction is the
// given message; the given message when there is none.
VNPSDGeneralMessage* findConcreteGeneralMessage(VNPSDGeneralMessage* message, VNPSD* sd);

bool ConsistencyCheck(const VNPSDGeneralMessage* message);

} // namespace VNPADT
