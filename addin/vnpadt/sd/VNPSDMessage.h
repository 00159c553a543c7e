// A message of a sequence diagram that calls an interface item (operation, event or event
// reception; not owned, the item lists its messages) or answers such a call. It owns the value
// specs of the call's arguments (in values, out values, a return value) and two lists of
// stub lines, and lists its instances inside SD instances (not owned). When its AUTOSAR abstraction
// is a message, it reads and deletes the abstraction's value specs instead of its own.
#pragma once

#include "VNPSDGeneralMessage.h"

#include <cstddef>
#include <list>
#include <string>
#include <vector>

namespace VNPADT {

class VNPSDMessage : public VNPSDGeneralMessage {
public:
    // Call or reply; the texts are those written to XML.
    enum SDMessageKind : std::int32_t { smk_call = 0, smk_reply = 1 };
    // "smk_call", "smk_reply"; null for any other value.
    static const char* getSDMessageKindText(std::int32_t kind);

    explicit VNPSDMessage(VNPSD* owner);

    bool deleteFromOwner() override;
    xmlNodePtr getXml(bool sortChildren) override;
    const char* getXmlId() override;
    VNPTestModel* getOwningVNPTestModel() override;
    VNPRhapProject* getOwningVNPRhapProject() override;
    VNPRhapPackage* getOwningVNPRhapPackage() override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    bool containsElementNamed(const std::string& name) override;
    VNPRhapModelElement* getOwner() override;
    ~VNPSDMessage() override;
    // Releases and deletes every value spec.
    void releaseOwnedElements() override;

    bool isValid() const;

    std::int32_t getSDMessageKind() const { return kind; }
    // Marks the message modified, then stores the kind.
    bool setSDMessageKind(std::int32_t value);
    VNPRhapInterfaceItem* getItsVNPRhapInterfaceItem() const { return itsVNPRhapInterfaceItem; }
    // Moves the message to the new item's message list (appended without a duplicate test); no
    // modified mark. True when an item was given.
    bool setItsVNPRhapInterfaceItem(VNPRhapInterfaceItem* item);
    std::list<VNPSDMessageInstance*>& getItsVNPSDMessageInstance() { return itsVNPSDMessageInstance; }
    // Clears the instance's message link and unlinks it (the instance stays alive).
    bool removeItsVNPSDMessageInstance(VNPSDMessageInstance* instance);

    // The AUTOSAR abstraction when it is a message, else null.
    VNPSDMessage* getAutosarAbstractionAsMessage();
    VNPSDMessage* getAutosarAbstractionOrSelf();
    // The abstraction's in (out) values when there is an abstraction, else its own, derived from a
    // data-flow abstraction first when derive is set and they are empty.
    std::vector<VNPArgValueSpec*>& getItsVNPArgInValueSpec(bool derive);
    std::vector<VNPArgValueSpec*>& getItsVNPArgOutValueSpec(bool derive);
    VNPArgValueSpec* getItsVNPReturnValueSpec();
    // Remove, release and delete a spec (of the abstraction when there is one).
    bool deleteItsVNPArgInValueSpec(VNPArgValueSpec* spec);
    bool deleteItsVNPArgOutValueSpec(VNPArgValueSpec* spec);
    bool deleteItsVNPReturnValueSpec();

    const std::list<std::string>& getStubBody() const { return stubBody; }
    const std::list<std::string>& getStubChecks() const { return stubChecks; }
    bool addSourcelineToStubBody(const std::string& line);
    bool addSourcelineToStubChecks(const std::string& line);
    bool removeSourcelineFromStubBody(std::size_t first, std::size_t last);
    bool removeSourcelineFromStubChecks(std::size_t first, std::size_t last);
    bool clearStubBody(bool suppressModifiedMark = false);
    bool clearStubChecks(bool suppressModifiedMark = false);

    // Reads the value text of one argument of the interface item; 0 when read, 1 after a syntax
    // error or a warning about the "In:...;Out:..." schema, 2 after such an error.
    static std::int32_t ParseArgumentValuesForRhapInterfaceItem(const std::string& text, VNPRhapArgument* argument,
                                                                std::string& inValue, std::string& outValue,
                                                                bool& inFound, bool& outFound,
                                                                VNPRhapPackage* package);
    // The reader of one value text in a mode (0 in, 1 out, 2 with the schema, other: nothing).
    static bool parseArgumentValueText(const std::string& text, std::int32_t mode, std::int32_t language,
                                       std::string& inValue, std::string& outValue, bool& inFound,
                                       bool& outFound, bool& singleValue);
    // Reads the text and creates the in and out value specs by constant that it gives.
    std::int32_t setArgumentValuesFromText(const std::string& text, VNPRhapArgument* argument);

    // An interface item clears its messages' links to it when it is destroyed.
    friend class VNPRhapInterfaceItem;

protected:
    // Creates the in (wantIn) or out value from a data-flow abstraction's constant, once.
    void deriveFromDataFlow(bool wantIn);

    // A value spec deletes itself from the sequence or link that holds it.
    friend class VNPArgValueSpec;
    template <class T>
    friend T* CreateVNPArgInValueSpec(VNPSDMessage* owner);
    template <class T>
    friend T* CreateVNPArgOutValueSpec(VNPSDMessage* owner);
    friend VNPArgValueSpecAsConstant* CreateVNPReturnValueSpecAsConstant(VNPSDMessage* owner);
    friend VNPArgValueSpecAsRange* CreateVNPReturnValueSpecAsRange(VNPSDMessage* owner);

    VNPRhapInterfaceItem* itsVNPRhapInterfaceItem = nullptr;
    std::list<VNPSDMessageInstance*> itsVNPSDMessageInstance;
    std::vector<VNPArgValueSpec*> itsVNPArgOutValueSpec;
    std::vector<VNPArgValueSpec*> itsVNPArgInValueSpec;
    VNPArgValueSpec* itsVNPReturnValueSpec = nullptr;
    std::int32_t kind = smk_call;
    std::list<std::string> stubBody;
    std::list<std::string> stubChecks;
};

bool ConsistencyCheck(const VNPSDMessage* message);
VNPSDMessage* CreateVNPSDMessage(VNPSD* owner);

} // namespace VNPADT
