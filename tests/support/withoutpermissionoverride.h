#pragma once
// Root's permission override put down for a while, so that a test can see a folder as any user does.

// Root passes every permission check while CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH and CAP_FOWNER
// are in effect: they are put down on this thread, for the threads started meanwhile (the places
// writer's), and up again at the end.
class WithoutPermissionOverride {
public:
    WithoutPermissionOverride() { Set(false); }
    ~WithoutPermissionOverride() { Set(true); }
    WithoutPermissionOverride(const WithoutPermissionOverride &) = delete;
    WithoutPermissionOverride &operator=(const WithoutPermissionOverride &) = delete;

private:
    static void Set(bool on);
};
