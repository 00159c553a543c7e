// The structure of a class written as XML: a port, a flow port, two parts (one of them of
// multiplicity 3), a link between the parts and an association end, against a golden text.
#include "structure_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace VNPADT::testing {
namespace {

using StructureXmlTest = StructureTest;

TEST_F(StructureXmlTest, ClassStructureIsWrittenAsTheGoldenXml) {
    // The golden text contains the ids of the elements, so numbering starts afresh here; otherwise
    // tests run earlier in the same process could shift the ids and break the comparison.
    resetXmlIds();
    // Hands back the pointer it was given, so each factory result keeps its own type. The GUIDs
    // are fixed texts because the whole output is compared character by character.
    auto named = [](auto* element, const std::string& name, const std::string& guid) {
        element->setName(name);
        element->setGUID(guid);
        return element;
    };
    // The classes are interfaces of package P (the fixture's classes).
    VNPInterface* controller = named(CreateVNPInterface(package), "Controller", "GUID-controller");
    VNPInterface* motor = named(CreateVNPInterface(package), "Motor", "GUID-motor");
    VNPInterface* sensor = named(CreateVNPInterface(package), "Sensor", "GUID-sensor");
    VNPInterface* control = named(CreateVNPInterface(package), "IControl", "GUID-icontrol");
    VNPRhapType* speed = named(CreateVNPRhapType(package), "Speed", "GUID-speed");

    VNPPort* port = named(CreateVNPPort(controller), "pControl", "GUID-pControl");
    port->addItsVNPProvidedInterface(control);
    VNPRhapFlowPort* flowPort = named(CreateVNPRhapFlowPort(controller), "fpSpeed", "GUID-fpSpeed");
    flowPort->setItsVNPRhapClassifier(speed);
    flowPort->setDirection(VNPRhapFlowPort::d_in);

    VNPInstance* itsMotor = named(CreateVNPInstance(controller), "itsMotor", "GUID-itsMotor");
    itsMotor->setItsVNPClass(motor);
    itsMotor->setMultiplicity("3");
    VNPInstance* itsSensor = named(CreateVNPInstance(controller), "itsSensor", "GUID-itsSensor");
    itsSensor->setItsVNPClass(sensor);

    // The end shares the name "itsMotor" and the multiplicity "3" with the part above; they are
    // separate elements with different GUIDs.
    VNPAssociationEnd* end = named(CreateVNPAssociationEnd(controller), "itsMotor", "GUID-end-itsMotor");
    end->setItsRelatedClass(motor);
    end->setAggregationKind(VNPAssociationEnd::ak_composite);
    end->setIsNavigable(true);
    end->setMultiplicity("3");

    VNPLink* link = named(CreateVNPLink(controller), "motorToSensor", "GUID-link");
    link->setItsVNPInstance_1(itsMotor);
    link->setItsVNPInstance_2(itsSensor);
    // Only the first association end is set; the link is written with no second one.
    link->setItsVNPAssociationEnd_1(end);

    // The caller owns the node, so its text is taken before it is freed.
    xmlNodePtr node = controller->getXml(false);
    const std::string xml = xmlNodeToText(node);
    xmlFreeNode(node);
    // Binary mode keeps the file's line endings as stored. If the file cannot be opened, golden
    // stays empty and the written XML does not match.
    std::ifstream in(std::filesystem::path(QMX_TEST_DATA) / "class_structure.xml", std::ios::binary);
    std::ostringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(xml, golden.str());
}

} // namespace
} // namespace VNPADT::testing
