// A fixture for the tests of a class's structure (parts, ports, links, association ends and the
// class queries): a project with a package P, classes made as interfaces in P, predefined
// stereotypes on demand, and the XML of a node on one line.
#pragma once

#include "VNPADT.h"
#include "VNPLogSink.h"
#include "VNPTestModelBuilder.h"
#include "VNPXmlText.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace VNPADT::testing {

class StructureTest : public ::testing::Test {
protected:
    TestModelBuilder builder;
    VNPRhapProject* project = builder.project();
    VNPRhapPackage* package = builder.addPackage(project, "P");
    VNPRhapPackage* profile = builder.addPackage(project, "Profile");
    std::vector<std::int32_t> predefinedSet;
    VNPVoidType* voidType = nullptr;
    VNPIntegerType* intType = nullptr;

    void TearDown() override {
        // The table does not own its entries; the profile package does.
        for (std::int32_t index : predefinedSet)
            project->setPredefinedStereotypeEntry(index, nullptr);
    }

    // A class of the model: an interface of package P, or of the given class.
    VNPInterface* cls(const std::string& name, VNPClass* owner = nullptr) {
        VNPInterface* made = owner != nullptr ? CreateVNPInterface(owner) : CreateVNPInterface(package);
        made->setName(name);
        return made;
    }
    // A part of the class, typed by the given class when there is one.
    VNPInstance* makePart(VNPClass* owner, const std::string& name, VNPClass* typedBy = nullptr) {
        VNPInstance* made = CreateVNPInstance(owner);
        made->setName(name);
        if (typedBy != nullptr)
            made->setItsVNPClass(typedBy);
        return made;
    }
    // The predefined stereotype of the index, made in the profile package on first use.
    VNPRhapStereotype* predefined(std::int32_t index) {
        if (VNPRhapStereotype* known = project->getPredefinedStereotype(index))
            return known;
        VNPRhapStereotype* stereotype = CreateVNPRhapStereotype(profile);
        stereotype->setName(getPredefinedStereotypeName(index));
        stereotype->setGUID("G-stereotype-" + std::to_string(index));
        project->setPredefinedStereotypeEntry(index, stereotype);
        predefinedSet.push_back(index);
        return stereotype;
    }
    // Applies the predefined stereotype to the element.
    void stereotype(VNPRhapModelElement* element, std::int32_t index) {
        element->addItsVNPRhapStereotype(predefined(index));
    }
    // A dependency of the element on the referenced element, carrying the predefined stereotype.
    VNPRhapDependency* depend(VNPRhapModelElement* dependent, VNPRhapModelElement* referenced, std::int32_t index,
                              const std::string& name = "d") {
        predefined(index);
        return dependent->createVNPRhapDependency(referenced, name, index);
    }
    // A routine type for signatures: void, with the given number of int arguments. Two signatures
    // of one argument count are equal.
    VNPRoutineType* signature(std::size_t argumentCount) {
        if (voidType == nullptr) {
            voidType = CreateVNPVoidType_predefined(project);
            intType = CreateVNPIntegerType_predefined(project);
        }
        VNPRoutineType* routine = CreateVNPRoutineType_unnamed(project);
        routine->setItsReturnType(voidType);
        for (std::size_t i = 0; i < argumentCount; ++i)
            CreateVNPRoutineArgument(routine)->setItsVNPType(intType);
        return routine;
    }
    VNPEvent* event(const std::string& name, std::size_t argumentCount = 0) {
        VNPEvent* made = CreateVNPEvent(package);
        made->setName(name);
        made->setItsVNPSignature(signature(argumentCount));
        return made;
    }
    VNPEventReception* reception(VNPClass* owner, const std::string& name, std::size_t argumentCount = 0) {
        VNPEventReception* made = CreateVNPEventReception(owner);
        made->setName(name);
        made->setItsVNPSignature(signature(argumentCount));
        return made;
    }
    VNPRhapGeneralization* generalize(VNPClass* sub, VNPClass* base) {
        VNPRhapGeneralization* generalization = CreateVNPRhapGeneralization(sub);
        generalization->setItsVNPBaseClass(base);
        return generalization;
    }
    // A proxy port of the class typed by the given class.
    VNPPort* proxyPort(VNPClass* owner, const std::string& name, VNPClass* type, bool reversed = false) {
        VNPPort* made = CreateVNPPort(owner);
        made->setName(name);
        stereotype(made, 103);
        made->setItsVNPClass(type);
        made->setIsReverseInRhapsody(reversed);
        return made;
    }
    // The node's XML without the layout between elements; frees the node.
    static std::string text(xmlNodePtr node) {
        std::string result = std::regex_replace(xmlNodeToText(node), std::regex(">\\s+<"), "><");
        xmlFreeNode(node);
        return result;
    }
    static std::string ref(VNPRhapModelElement* element) {
        return "<Ref id=\"" + std::string(getXmlId(element)) + "\"/>";
    }
};

} // namespace VNPADT::testing
