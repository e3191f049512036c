-- Settings server database of Bedrivo 6: company settings files and single settings by
-- company, machine and user. Runs inside an already selected database.

-- Companies served by the settings server, `inifile` is the whole main settings file of the
-- company.
CREATE TABLE `company` (
  `id` int(11) NOT NULL AUTO_INCREMENT,
  `companyname` varchar(80) DEFAULT NULL,
  `company_domain` varchar(64) DEFAULT NULL,
  `inifile` text,
  PRIMARY KEY (`id`),
  KEY `companyname` (`companyname`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Single settings by company, machine and user, `usertag` is the scope (1 company, 3 user, 5
-- machine, 7 user on machine).
CREATE TABLE `userparameters` (
  `id` int(11) NOT NULL AUTO_INCREMENT,
  `company` varchar(80) DEFAULT NULL,
  `machine` varchar(45) DEFAULT NULL,
  `user` varchar(80) DEFAULT NULL,
  `category` varchar(45) DEFAULT NULL,
  `parametername` varchar(80) DEFAULT NULL,
  `parametervalue` varchar(255) DEFAULT NULL,
  `prev_value` varchar(255) DEFAULT NULL,
  `updated` datetime DEFAULT NULL,
  `usertag` int(11) DEFAULT NULL,
  PRIMARY KEY (`id`),
  KEY `company` (`company`,`machine`,`user`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
