// Anchors the tools library, which holds the artwork encoders and the converter's commands.
namespace zoks::tools {
int LibraryVersion() {
  return 1;
}
}  // namespace zoks::tools
