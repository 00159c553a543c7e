// Forward declarations of every class of the test-model library, so that headers can name each
// other without include cycles (the class graph has cycles: owners and owned classes refer to each
// other).
#pragma once

#include <cstdint>
#include <libxml/tree.h>

namespace VNPADT {

class VNPADTException;
class VNPADTNonModifiableMEIsModifiedException;
class VNPADTInvalidGBSUT_ObserverInstanceException;

class VNPArgValueSpec;
class VNPArgValueSpecAsConstant;
class VNPArgValueSpecAsRange;
class VNPArrayType;
class VNPAssociationEnd;
class VNPClass;
class VNPClassType;
class VNPCompositeState;
class VNPConnector;
class VNPConstant;
class VNPDefaultOperation;
class VNPDriverOperation;
class VNPEnumType;
class VNPEvent;
class VNPEventReception;
class VNPFlowSpecification;
class VNPGeneralPort;
class VNPInstance;
class VNPIntegerType;
class VNPInterface;
class VNPLifeline;
class VNPLink;
class VNPLocationInIOTN;
class VNPLocationOfTestComponentClassInIOTN;
class VNPOperation;
class VNPPointerType;
class VNPPort;
class VNPRhapAcceptEventAction;
class VNPRhapArgument;
class VNPRhapAttribute;
class VNPRhapClassifier;
class VNPRhapComment;
class VNPRhapComponent;
class VNPRhapConfiguration;
class VNPRhapControlledFile;
class VNPRhapDependency;
class VNPRhapFlowPort;
class VNPRhapGeneralization;
class VNPRhapHyperlink;
class VNPRhapInstance;
class VNPRhapInterfaceItem;
class VNPRhapModelElement;
class VNPRhapPackage;
class VNPRhapPin;
class VNPRhapProject;
class VNPRhapProperty;
class VNPRhapRequirement;
class VNPRhapStereotype;
class VNPRhapType;
class VNPRhapUnit;
class VNPRhapUseCase;
class VNPRhapVariable;
class VNPRoutineArgument;
class VNPRoutineType;
class VNPSD;
class VNPSDCondition;
class VNPSDDataFlow;
class VNPSDGeneralMessage;
class VNPSDInstance;
class VNPSDInstLine;
class VNPSDInstLineInstance;
class VNPSDInteractionOccurrence;
class VNPSDInteractionOccurrenceTreeNode;
class VNPSDItem;
class VNPSDLocation;
class VNPSDMessage;
class VNPSDMessageInstance;
class VNPSDOperand;
class VNPSDOperator;
class VNPSDParameterValue;
class VNPSDTimeInterval;
class VNPState;
class VNPStatechart;
class VNPStubbedOperation;
class VNPStubOperation;
class VNPSUTClass;
class VNPTag;
class VNPTestCase;
class VNPTestCaseBehaviorSD;
class VNPTestComponentClass;
class VNPTestContext;
class VNPTestModel;
class VNPTestObjective;
class VNPTestPackage;
class VNPTestSet;
class VNPTolerance;
class VNPTransition;
class VNPType;
class VNPTyperefType;
class VNPUninterpretedSDItem;
class VNPUninterpretedType;
class VNPUnsupportedModelElement;
class VNPVertex;
class VNPVoid;
class VNPVoidType;

struct VNPTemplateUsage;
struct VNPMultiplicity;
struct VNPIndex;
struct VNPNavigationStep;
class VNPNavigatedObject;

// Implementation language of a unit (`languageKind`), also passed to the type family's code-name
// operations.
enum languageKind : std::int32_t {
    lk_cpp = 0,
    lk_java = 1,
    lk_c = 2,
    lk_ada = 3,
    lk_c_sharp = 4,
    lk_unknown = 5,
};

// Index of one of a project's 200 predefined stereotypes (0..199); this value means none.
constexpr std::int32_t kNoPredefinedStereotype = 200;

} // namespace VNPADT
