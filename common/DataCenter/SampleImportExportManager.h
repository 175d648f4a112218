#pragma once

/** Factory of the sample importers and exporters. */
class SampleImportExportManager
{
public:
    SampleImportExportManager() = default;
    virtual ~SampleImportExportManager() = default;
};
