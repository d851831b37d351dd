package android.content.pm;

/** Desktop stand-in: what the package manager tells of an installed package. */
public class PackageInfo {
  public String packageName;
}
