// The pictures of the add-in's trees: positions in the main window's image list, which the
// progress window's goal tree and the interface and coverage pages share, and the overlays that
// show how far an item is solved. A goal's picture is stored in the project file (BMP_NUM) and
// tests read the positions in tree dumps, so the values never change.
#pragma once

enum QMXImage : int {
    kImageDefault = 0,  // also every entity kind without a picture of its own
    kImageComponent = 1,
    kImageConfiguration = 2,
    kImageEventContext = 3,
    kImageClass = 4,
    kImageClassWithActivity = 5,  // a token-oriented activity
    kImageClassWithStatechart = 6,
    kImageActor = 7,
    kImageState = 8,
    kImageTransition = 9,
    // Members come in threes: public, protected, private.
    kImageVariable = 10,
    kImageRoutine = 13,
    kImageConstructor = 16,
    kImageDestructor = 19,
    kImageSpecialOperation = 22,
    kImageGlobalFunctions = 23,
    kImageEvent = 25,
    kImageEventReception = 26,
    kImageArgument = 27,
    kImageStatement = 28,
    kImageCombinedTestCases = 29,
    // The images of the overlays 1 to 3: kImageFirstOverlay + overlay - 1.
    kImageFirstOverlay = 30,
};

// The overlay of a tree item: how far the goals below it are solved.
enum QMXOverlay : int { kOverlayNone = 0, kOverlaySolved = 1, kOverlayNotSolved = 2, kOverlayPartlySolved = 3 };
