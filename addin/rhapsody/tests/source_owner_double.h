// A testing component as far as its source model asks it: the model and the code-generation
// configuration it is bound to.
#pragma once

#include "QMXAbstractCC.h"
#include "SourceInterface.h"

class SourceOwnerDouble : public QMXAbstractCC {
public:
    SourceInterface* GetSourceInterface() override { return &model; }
    RPConfigurationPtr GetRhapsodyConfiguration() override { return configuration; }
    QMXComponent* GetComponent() override { return nullptr; }
    void LocateInRhapsody() override {}
    bool Load() override { return true; }
    void SaveXML(QMXXmlClass*) override {}

    SourceInterface model{this};
    RPConfigurationPtr configuration;
};
