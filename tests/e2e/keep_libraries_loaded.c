/* Preloaded into Tavik by the end-to-end checks that run it under the leak check: every
 * library stays loaded until the process ends, so the leak report names the system library
 * an allocation came from (and its suppression applies) even when that library would have
 * been unloaded before the report is made. Which libraries are unloaded early depends on the
 * machine (its graphics devices choose the drivers loaded), so without this the report
 * would too. */
int dlclose(void *handle)
{
    (void)handle;
    return 0;
}
