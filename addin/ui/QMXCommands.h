// The command ids of the main window: the entries of its menu bar, which the project tree's
// context menu shares, and the tree's own view commands. The frame's message map routes the menu
// commands (qmxmaindlg_commands.cpp); the frame hands every other id to the active view, the tree.
// The values are the tool's resource ids, which menu dumps and action scripts show, so they never
// change. The context menus of the pages and of the progress window's goal tree
// name their ids in their own classes.
#pragma once

enum QMXCommand : int {
    // File
    kCmdNewComponent = 32801,
    kCmdNewConfiguration = 32802,
    kCmdSynchronize = 32784,
    kCmdPortRelayOperations = 32785,
    kCmdResetCGProperties = 32813,
    kCmdSettings = 32788,
    kCmdFilters = 32778,  // "Test Definition Options"
    kCmdExit = 32776,
    // Edit (copy, paste and clear all keep the platform's standard ids)
    kCmdCopy = 57634,
    kCmdPaste = 57637,
    kCmdDelete = 32808,
    kCmdClearAll = 57632,
    kCmdClearTestCases = 32779,
    // Tools
    kCmdGenerate = 32777,
    kCmdExportXml = 32803,
    kCmdExportTestScenarios = 32780,
    kCmdExportRhapsody = 32781,
    kCmdExportRhapsodyIncremental = 32782,
    kCmdReportXml = 32810,
    kCmdReportHtml = 32811,
    // Help
    kCmdTutorial = 32786,

    // The project tree's view commands (context menu only).
    kCmdExpand = 32805,
    kCmdCollapse = 32806,
    kCmdToggleFlatView = 32807,
    kCmdToggleStatements = 32783,
    kCmdToggleCombined = 32812,
};
