// Points the application's suite lookup at a temporary folder for the object's lifetime, so that
// tests can install and remove the suite without touching the real install locations.
#pragma once

#include <wx/string.h>

class TemporarySuite
{
public:
    // Starts with no suite installed.
    TemporarySuite();
    ~TemporarySuite();

    TemporarySuite(const TemporarySuite&) = delete;
    TemporarySuite& operator=(const TemporarySuite&) = delete;

    wxString GetPrimary() const { return m_folder + "/primary.app"; }
    wxString GetSecondary() const { return m_folder + "/secondary.app"; }

    // Makes a bundle that can be launched at one location (its executable records its start, see
    // MakeRecordingBundle); false when it cannot.
    bool Install(const wxString& location);
    void Uninstall();

private:
    wxString m_folder;
};
